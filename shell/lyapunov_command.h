// F4 at "Make a choice: ": the Lyapunov spectrum of the first set's orbit
// over the current time span, with a transient the user may skip, shown in
// a panel over the views and in one notice line.
#pragma once

// Asks the transient, computes with the progress bar and Escape as a Go
// does, then shows the panel until a key (used up) and gives the screen back.
void run_lyapunov_command();

// Steps from ic_time to t_end by the step size (one per iterate for a map),
// as the time rule counts them with its slack; *transient_steps those that
// end no later than the time `transient`.
long lyapunov_step_count(double transient, long *transient_steps);
