// Style records go through the binary record mechanism
// (foundation/BinaryRecord.h): each style class describes its layout once,
// as a member template over the walker, and Save and Load both use it:
//     template <class IO> void Record(IO& io) { io.Low8(style); io.Field(color); }
// This file adds what the styles share: the logical font's fields, and the
// Load and Save of a whole style record, of a fixed or a varying length.
#pragma once

#include "foundation/BinaryRecord.h"
#include "platform/File.h"
#include "platform/Gdi.h"

#include <cstddef>

namespace Quorvane::Telvix::Core::Strakon::StyleRecord {

// The logical font's fields in memory order, the same 60 bytes for both.
template <class IO, class Font>
void FontFields(IO& io, Font& lf)
{
    io.Field(lf.lfHeight);
    io.Field(lf.lfWidth);
    io.Field(lf.lfEscapement);
    io.Field(lf.lfOrientation);
    io.Field(lf.lfWeight);
    io.Field(lf.lfItalic);
    io.Field(lf.lfUnderline);
    io.Field(lf.lfStrikeOut);
    io.Field(lf.lfCharSet);
    io.Field(lf.lfOutPrecision);
    io.Field(lf.lfClipPrecision);
    io.Field(lf.lfQuality);
    io.Field(lf.lfPitchAndFamily);
    for (auto& c : lf.lfFaceName) // one field per character: a cut keeps those before it
        io.Field(c);
}

// Reads the whole record with one call and walks it with fields(io); a field
// whose bytes did not all arrive (a short read at the end of the file) keeps
// its value, and so does every field after it.
template <class Fields>
void Load(CFile* f, size_t recordSize, Fields fields)
{
    record::Reader in = record::Reader::Buffered(f, recordSize);
    fields(in);
}

// Writes the record walked by fields(io) with one call.
template <class Fields>
void Save(CFile* f, Fields fields)
{
    record::Writer out;
    fields(out);
    out.WriteTo(f);
}

// A record whose length is known only once it is walked: fields(io) fills a
// growing buffer, begin(size) runs the style's record bookkeeping and answers
// whether to write, and the buffer goes out with one call.
template <class Begin, class Fields>
void SaveWalked(CFile* f, Begin begin, Fields fields)
{
    record::Writer out;
    fields(out);
    if (begin(uint32_t(out.Size())))
        out.WriteTo(f);
}

} // namespace Quorvane::Telvix::Core::Strakon::StyleRecord
