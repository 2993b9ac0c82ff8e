/*
 * Routes a tool tap: the fix-face index goes to announce, and every other index goes to tap.
 */
#include "edittoolstack.h"

void EditToolStack::tapTool(int k)
{
    if (k == fixFaceTool)
        announce(k);
    else
        tap(k);
}
