// UTILITIES commands that act on what a lower layer reports: Ad/DelEqn,
// which puts the default equation back when the editor deleted the current
// one, and Write Xi, which runs the orbits into the listing file.
#pragma once

// Ad/DelEqn: the editor's questions and files, then the default equation
// (with "Current equation is set to default.") when the current was deleted.
void equation_edit_command();

// UTILITIES Write Xi: checks the step and time, asks for the file, lists the
// run (RunMode 4), then closes the file and clears extend_allowed.
void write_xi_command();
