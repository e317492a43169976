// The entry of the child process that runs the page's scripts (ScriptChild.h): the first call
// in main of every program that starts it, before anything else runs.
#pragma once

// Returns at once in a process started normally; in the child, answers its one request (an
// import's or a page run's) and ends the process with the child's status.
void EnterScriptChildIfAsked();

// The child's whole run, for the helper program's main: answers the one request on standard
// input and returns the child's exit status.
int AnswerScriptRequest();
