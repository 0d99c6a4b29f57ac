// Sector mode's Add button: a sector made from the lines around the pointer,
// the walk shown on the map as it goes.
#ifndef BRACKWEN_TRACEMODE_H
#define BRACKWEN_TRACEMODE_H

// Connects make_sector to sector mode's Add button, with the walked lines
// drawn highlighted and the diagnostic level of the run (called from
// init_commands).
void connect_sector_tracing(void);

#endif
