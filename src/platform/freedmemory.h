#pragma once

// Memory the app has freed, given back to the system: pictures (a megabyte or more each) are made
// and dropped all the time, and a heap that keeps their space resident grows with every one.
namespace FreedMemory {
// Every large block (a picture) in a mapping of its own, returned to the system when freed.
// Call once, before the first picture is made.
void keepLargeBlocksApart();
// After a screen with its pictures has gone: trims the heaps once the event loop is next free
// (several calls before then trim once). Main thread only.
void returnSoon();
} // namespace FreedMemory
