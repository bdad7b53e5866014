// The ring of typed characters between the window procedure, which puts each
// typed character, and the text readers, which take them one by one.
// The writer never looks at the reader: a 64th unread character makes the
// ring read as empty.
#pragma once

constexpr int kCharRingSize = 64;

void ClearCharRing();
// Stores the low byte of the code.
void PutChar(unsigned code);
// The oldest unread character, 0 when there is none.
int GetChar();
