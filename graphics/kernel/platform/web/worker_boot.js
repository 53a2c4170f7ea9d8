// The Web Worker's first script: takes the shared key ring, the shared frame
// and the kept files from the page, then loads the core built for workers.
self.onmessage = (event) => {
  self.onmessage = null;
  self.kalivoInit = event.data;
  importScripts('kalivo-worker.js');
};
