#pragma once
// One step back on the root navigator: closes the topmost popup or pushed page. False, doing
// nothing, when there is nothing to close (or no navigator yet).

bool goBackIfPossible();
