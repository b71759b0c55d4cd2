/*
 * Passes the process arguments unchanged to run, whose result becomes the exit status.
 */
#include "app.h"

int main(int argc, char** argv) { return quelto::app::run(argc, argv); }
