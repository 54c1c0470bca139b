// Leak reports of the sanitizer build: the X, font and FLTK display libraries keep memory for
// the life of the process (display connection, font caches), which is not the program's to
// free. Only those libraries are named; every leak of the program and the library is reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libXft.so\n"
         "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libXrender.so\n"
         "leak:libXext.so\n"
         "leak:libXcursor.so\n"
         "leak:libXfixes.so\n"
         "leak:libXinerama.so\n"
         "leak:libexpat.so\n"
         "leak:libfltk.so\n";
}
