// The mouse pointer composited into a captured picture of the whole screen,
// where the screen shows it (screen reads leave it out).
#pragma once

class Image;

// False when the host cannot give the pointer's picture.
bool DrawPointer(Image* screen);
