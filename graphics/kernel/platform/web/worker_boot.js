// The Web Worker's first script: takes the shared key ring, the shared frame
// and the kept files from the page, then loads the core built for workers.
// Its threads load the core by the name given here, not this script's.
self.onmessage = (event) => {
  self.onmessage = null;
  self.kalivoInit = event.data;
  self.Module = { mainScriptUrlOrBlob: 'kalivo-worker.js' };
  importScripts('kalivo-worker.js');
};
