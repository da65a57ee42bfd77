// The text forms of the stored primitive values: Primitive<P>::ToString and
// Primitive<P>::Parse for int, short, double, bool and CStringA, and the
// helpers ItoT, FtoT and EqualCI. Independent of the C locale.
#pragma once

#include "platform/CString.h"

#include <string>
#include <string_view>

namespace Quorvane::Telvix::Core::Strakon {

// The decimal text of n.
std::string ItoT(int n);
// The text of d: the fewest significant digits (at least 7 where 7 suffice)
// that read back as d exactly, in fixed form for decimal exponents -1 to 6 and
// otherwise as d.ddde+XXX; trailing zeros of the fraction dropped, the point
// kept ("1.", "5.e-002"), none after seven integer digits ("6370997").
std::string FtoT(double d);
// Equal ignoring the case of ASCII letters.
bool EqualCI(const std::string& s1, const std::string& s2);

namespace Serializer {

// Parse may raise ParseValueException (int, short and bool only); ParseText
// is the same from a view of the text.
template <class P>
class Primitive {
public:
    static std::string ToString(const P& f);
    static P Parse(const std::string& s) { return ParseText(s); }
    static P ParseText(std::string_view s);
};

template <> std::string Primitive<int>::ToString(const int& f);
template <> int Primitive<int>::ParseText(std::string_view s);
template <> std::string Primitive<short>::ToString(const short& f);
template <> short Primitive<short>::ParseText(std::string_view s);
template <> std::string Primitive<double>::ToString(const double& f);
template <> double Primitive<double>::ParseText(std::string_view s);
template <> std::string Primitive<bool>::ToString(const bool& f);
template <> bool Primitive<bool>::ParseText(std::string_view s);
template <> std::string Primitive<CStringA>::ToString(const CStringA& f);
template <> CStringA Primitive<CStringA>::ParseText(std::string_view s);

} // namespace Serializer

} // namespace Quorvane::Telvix::Core::Strakon
