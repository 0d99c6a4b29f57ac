// The menu side of the repairs: their commands and their screen display.
#ifndef BRACKWEN_ADVANCEDCMD_H
#define BRACKWEN_ADVANCEDCMD_H

// The question "Generate Sectors" asks before it replaces every sector.
extern const char* const generate_question;

// Connects "Fix Lines", "Fix Sectors" and "Generate Sectors" to their menu
// commands and the repairs' drawing to the screen (init_commands calls it).
void connect_advanced_commands(void);

#endif
