/*
 * Returns free heap pages to the system, keeping no spare room.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

void HandBackFreedMemory()
{
    malloc_trim(0);
}
