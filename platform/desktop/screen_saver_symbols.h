// Every function of libXss and of the libX11 it depends on that the screen
// saver hold calls, once: return type, name, parameters, arguments.
// screen_saver.cpp makes the table and the forwarding functions from it; a
// new call needs its line here.
// No include guard: included once per use with Z_XSS defined.
Z_XSS(Display*, XOpenDisplay, (const char* name), (name))
Z_XSS(int, XCloseDisplay, (Display * display), (display))
Z_XSS(int, XSync, (Display * display, Bool discard), (display, discard))
Z_XSS(Bool, XScreenSaverQueryExtension, (Display * display, int* eventBase, int* errorBase),
      (display, eventBase, errorBase))
Z_XSS(void, XScreenSaverSuspend, (Display * display, Bool suspend), (display, suspend))
