// The serializer: StructClassMeta<T> reads and writes a record through its
// layout, VectorClassMeta<T> a vector of records as children of one name,
// and the registries answer the default layout and meta classes of a record
// type, built on first use (not synchronised: make the first call of each
// before several threads use it).
#pragma once

#include "xml/SerializerLayout.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::Serializer {

template <class T>
class StructClassMeta : public MetaClass<T> {
public:
    explicit StructClassMeta(const Layout<T>& layout) : layout_(layout) {}

    struct ReadField {
        const INode& node;
        T& record;
        void operator()(const CPtrShared<FieldAttrubute<T>>& field) const { field->ReadField(node, &record); }
    };
    struct WriteField {
        INode* node;
        const T& record;
        void operator()(const CPtrShared<FieldAttrubute<T>>& field) const { field->WriteField(node, record); }
    };

    T ReadNode(const INode& node) const override
    {
        T record;
        std::for_each(layout_.begin(), layout_.end(), ReadField{node, record});
        return record;
    }
    void WriteNode(INode* pNode, const T& value) const override
    {
        std::for_each(layout_.begin(), layout_.end(), WriteField{pNode, value});
    }

private:
    const Layout<T>& layout_;
};

template <class T>
class VectorClassMeta : public MetaClass<std::vector<T>> {
public:
    VectorClassMeta(const char* itemName, const MetaClass<T>& itemClassMeta)
        : itemName_(itemName), itemClassMeta_(itemClassMeta)
    {
    }

    // The children named after the items, in document order.
    std::vector<T> ReadNode(const INode& node) const override
    {
        std::unique_ptr<INodeArray> items(node.ChildElements(itemName_));
        int32_t count = items->Count();
        std::vector<T> values;
        values.reserve(size_t(count > 0 ? count : 0));
        for (int32_t i = 0; i < count; ++i)
            values.push_back(itemClassMeta_.ReadNode(*items->GetByIndex(i)));
        return values;
    }
    void WriteNode(INode* pNode, const std::vector<T>& value) const override
    {
        for (size_t i = 0; i < value.size(); ++i) {
            std::unique_ptr<INode> item(pNode->AddElement(itemName_, int32_t(i)));
            itemClassMeta_.WriteNode(item.get(), value[i]);
        }
    }

    const std::string& ItemName() const { return itemName_; }

private:
    std::string itemName_;
    const MetaClass<T>& itemClassMeta_;
};

template <class T>
const Layout<T>& DefaultLayout()
{
    static const typename T::LayoutDefault layout;
    return layout;
}

// Never destroyed, so that it stays usable while other statics go away.
template <class T>
const StructClassMeta<T>& DefaultMetaClass()
{
    static const StructClassMeta<T>* meta = new StructClassMeta<T>(DefaultLayout<T>());
    return *meta;
}

// The item name is the first call's; later calls answer the same object.
template <class T>
const VectorClassMeta<T>& DefaultVectorMetaClass(const char* itemName)
{
    static const VectorClassMeta<T>* meta = new VectorClassMeta<T>(itemName, DefaultMetaClass<T>());
    return *meta;
}

} // namespace Quorvane::Telvix::Core::Strakon::Serializer
