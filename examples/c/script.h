/* The C example's test script: the robot of the window layer (a C++ interface)
 * answers each dialog the program opens, as a person would, without a display. */
#ifndef EXAMPLE_SCRIPT_H
#define EXAMPLE_SCRIPT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the robot (headless) and registers a handler for every dialog that
 * layers.c opens. */
void script_start(void);
/* The number of things that went wrong: dialogs left waiting without a handler,
 * controls that were not there. Each is printed as it happens. */
int script_failures(void);

#ifdef __cplusplus
}
#endif

#endif
