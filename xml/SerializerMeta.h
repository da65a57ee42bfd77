// Meta classes read and write a whole value from and to a node: MetaClass<T>
// is their interface, PrimClassMeta<P> handles one primitive through its
// text form. Record and vector meta classes are in xml/Serializer.h.
#pragma once

#include "xml/SerializerNode.h"
#include "xml/ValueText.h"

namespace Quorvane::Telvix::Core::Strakon::Serializer {

template <class T>
class MetaClass {
public:
    virtual T ReadNode(const INode& node) const = 0;
    virtual void WriteNode(INode* pNode, const T& value) const = 0;

protected:
    ~MetaClass() = default;
};

template <class P>
class PrimClassMeta : public MetaClass<P> {
public:
    P ReadNode(const INode& node) const override { return Primitive<P>::Parse(node.ReadText()); }
    void WriteNode(INode* pNode, const P& value) const override { pNode->WriteText(Primitive<P>::ToString(value)); }
};

} // namespace Quorvane::Telvix::Core::Strakon::Serializer
