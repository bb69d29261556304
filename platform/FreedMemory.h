#pragma once
// Memory the program freed, handed back to the system. The heap keeps what was freed for the
// program's next use; after a large piece of work that the program will not do again soon (a
// report closed, a long file read) that would keep the resident size at the work's peak.
void HandBackFreedMemory();
