#pragma once

// The proctor's shell, run while the screen is suspended: the program named
// by COMSPEC, else by SHELL, else /bin/sh, with no arguments, waited for.
// The exam ignores Ctrl-C and Ctrl-\ meanwhile; they belong to the shell.
// Nothing is reported when it can't be started.
void RunCommandInterpreter();
