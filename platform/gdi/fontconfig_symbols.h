// Every fontconfig function the font engine calls, once: return type, name,
// parameters, arguments. font_libraries.cpp makes the table and the
// forwarding functions from it; a new call needs its line here.
// No include guard: included once per use with Z_FONTCONFIG defined.
Z_FONTCONFIG(FcBool, FcInit, (void), ())
Z_FONTCONFIG(FcPattern*, FcPatternCreate, (void), ())
Z_FONTCONFIG(void, FcPatternDestroy, (FcPattern * pattern), (pattern))
Z_FONTCONFIG(FcBool, FcPatternAddString, (FcPattern * pattern, const char* object, const FcChar8* value),
             (pattern, object, value))
Z_FONTCONFIG(FcBool, FcPatternAddInteger, (FcPattern * pattern, const char* object, int value),
             (pattern, object, value))
Z_FONTCONFIG(FcBool, FcPatternAddBool, (FcPattern * pattern, const char* object, FcBool value),
             (pattern, object, value))
Z_FONTCONFIG(FcResult, FcPatternGetString, (const FcPattern* pattern, const char* object, int n, FcChar8** value),
             (pattern, object, n, value))
Z_FONTCONFIG(FcResult, FcPatternGetInteger, (const FcPattern* pattern, const char* object, int n, int* value),
             (pattern, object, n, value))
Z_FONTCONFIG(FcResult, FcPatternGetCharSet, (const FcPattern* pattern, const char* object, int n, FcCharSet** value),
             (pattern, object, n, value))
Z_FONTCONFIG(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* pattern, FcMatchKind kind),
             (config, pattern, kind))
Z_FONTCONFIG(void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
Z_FONTCONFIG(FcFontSet*, FcFontSort,
             (FcConfig * config, FcPattern* pattern, FcBool trim, FcCharSet** coverage, FcResult* result),
             (config, pattern, trim, coverage, result))
Z_FONTCONFIG(void, FcFontSetDestroy, (FcFontSet * set), (set))
Z_FONTCONFIG(FcBool, FcCharSetHasChar, (const FcCharSet* set, FcChar32 ch), (set, ch))
Z_FONTCONFIG(int, FcWeightFromOpenType, (int weight), (weight))
