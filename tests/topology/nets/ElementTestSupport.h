// Helpers of the element tests: the golden records written by
// make_element_records.py, an element's record saved to a file or to memory,
// arcs through given vertices, locations compared byte by byte, and 3-D
// extents compared side by side.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"
#include "topology/nets/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

// The key of the golden keyed records: a zero byte (position 5 passes
// unchanged) and, for the node, a plain byte equal to its key byte.
constexpr int64_t kElementKey = 0x3C5A00E1F00F7B24;

inline Bytes GoldenElement(const std::string& name)
{
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/topology/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class E>
Bytes SavedToFile(E& element, int64_t key)
{
    CMemFile file;
    const uint32_t written = element.Save(&file, key, false);
    EXPECT_EQ(written, file.GetLength());
    return FileBytes(file);
}

template <class E>
Bytes SavedToMemory(E& element, int64_t key, size_t room)
{
    Bytes memory(room, 0xEE);
    const uint32_t written = element.Save(memory.data(), key, true); // the flag is ignored
    memory.resize(written);
    return memory;
}

// An arc (of the 2-D net unless named) through the given interior vertices.
template <class A = Arc>
A ArcThrough(std::initializer_list<LocatorZ> interior)
{
    A arc;
    for (const LocatorZ& v : interior)
        arc.AddVertex(v);
    return arc;
}

inline bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void ExpectBox(const QXBox& box, double left, double bottom, double right, double top, double zMin, double zMax)
{
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.bottom, bottom);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.zMin, zMin);
    EXPECT_EQ(box.zMax, zMax);
}

} // namespace testing_support
