// Every FreeType function the font engine calls, once: return type, name,
// parameters, arguments. font_libraries.cpp makes the table and the
// forwarding functions from it; a new call needs its line here.
// No include guard: included once per use with Z_FREETYPE defined.
Z_FREETYPE(FT_Error, FT_Init_FreeType, (FT_Library * library), (library))
Z_FREETYPE(FT_Error, FT_New_Face, (FT_Library library, const char* path, FT_Long index, FT_Face* face),
           (library, path, index, face))
Z_FREETYPE(FT_Error, FT_Done_Face, (FT_Face face), (face))
Z_FREETYPE(FT_Error, FT_New_Size, (FT_Face face, FT_Size* size), (face, size))
Z_FREETYPE(FT_Error, FT_Done_Size, (FT_Size size), (size))
Z_FREETYPE(FT_Error, FT_Activate_Size, (FT_Size size), (size))
Z_FREETYPE(FT_Error, FT_Set_Pixel_Sizes, (FT_Face face, FT_UInt width, FT_UInt height), (face, width, height))
Z_FREETYPE(FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong code), (face, code))
Z_FREETYPE(FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt index, FT_Int32 flags), (face, index, flags))
Z_FREETYPE(FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode mode), (slot, mode))
Z_FREETYPE(void*, FT_Get_Sfnt_Table, (FT_Face face, FT_Sfnt_Tag tag), (face, tag))
Z_FREETYPE(void, FT_GlyphSlot_Embolden, (FT_GlyphSlot slot), (slot))
Z_FREETYPE(void, FT_GlyphSlot_Oblique, (FT_GlyphSlot slot), (slot))
