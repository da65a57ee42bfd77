// Field descriptors and layouts: a record type T lists its stored members
// once, in storage order, in the constructor of its nested class
// T::LayoutDefault (a Layout<T>), calling Simple(name, &T::member, default)
// for each. A descriptor reads one member from its child node of a record's
// node (the default when there is none) and writes it back.
#pragma once

#include "xml/Exception.h"
#include "xml/Refcounted.h"
#include "xml/SerializerMeta.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::Serializer {

template <class T>
class FieldAttrubute : public CRefcounted {
public:
    ~FieldAttrubute() override = default;
    virtual void ReadField(const INode& node, T* pD) const = 0;
    virtual void WriteField(INode* pNode, const T& d) const = 0;
};

template <class T, class F>
class FieldBaseAttrubute : public FieldAttrubute<T> {
public:
    // name outlives the descriptor (a string literal).
    FieldBaseAttrubute(const char* name, F T::*member) : name_(name), member_(member), key_(name) {}
    const char* Name() const { return name_; }

protected:
    const char* name_;
    F T::*member_;
    // The name as the node operations take it, made once rather than per record.
    std::string key_;
};

template <class T, class F>
class PrimBaseFieldAttrubute : public FieldBaseAttrubute<T, F> {
public:
    PrimBaseFieldAttrubute(const char* name, F T::*member, const F& def, bool mandatory = false)
        : FieldBaseAttrubute<T, F>(name, member), mandatory_(mandatory), default_(def)
    {
    }

    // The member from the child of the descriptor's name; without one the
    // default, or MondatoryFieldException for a mandatory field.
    void ReadField(const INode& node, T* pD) const override
    {
        std::unique_ptr<INamedNodeList> list(GetNodes(node));
        if (INode* child = list->GetByName(this->key_))
            pD->*this->member_ = PrimClassMeta<F>().ReadNode(*child);
        else
            Missing(pD);
    }

    // Replaces the text of the child of the descriptor's name, or appends a
    // new child when there is none.
    void WriteField(INode* pNode, const T& d) const override
    {
        std::unique_ptr<INamedNodeList> list(GetNodes(*pNode));
        if (INode* child = list->GetByName(this->key_)) {
            PrimClassMeta<F>().WriteNode(child, d.*this->member_);
            return;
        }
        std::unique_ptr<INode> added(AddNode(pNode, this->key_));
        PrimClassMeta<F>().WriteNode(added.get(), d.*this->member_);
    }

    virtual INamedNodeList* GetNodes(const INode& node) const = 0;
    virtual INode* AddNode(INode* pNode, const std::string& tag) const = 0;

protected:
    // A field without its node: MondatoryFieldException, or the default.
    void Missing(T* pD) const
    {
        if (mandatory_)
            throw MondatoryFieldException(this->name_);
        pD->*this->member_ = default_;
    }

    bool mandatory_;
    F default_;
};

// A field stored as a child element of the record's node.
template <class T, class F>
class PrimFieldAttrubute : public PrimBaseFieldAttrubute<T, F> {
public:
    using PrimBaseFieldAttrubute<T, F>::PrimBaseFieldAttrubute;

    INamedNodeList* GetNodes(const INode& node) const override { return node.ChildElements(); }
    INode* AddNode(INode* pNode, const std::string& tag) const override { return pNode->AddElement(tag, -1); }

    // The same as the base's reading and writing through GetNodes and
    // AddNode, asked of the node in one call each.
    void ReadField(const INode& node, T* pD) const override
    {
        std::string storage;
        std::string_view text;
        if (node.ReadChildText(this->key_, &storage, &text))
            pD->*this->member_ = Primitive<F>::ParseText(text);
        else
            this->Missing(pD);
    }
    void WriteField(INode* pNode, const T& d) const override
    {
        if constexpr (std::is_same_v<F, CStringA>)
            pNode->WriteChildText(this->key_, (d.*this->member_).str());  // what ToString answers, without a copy
        else
            pNode->WriteChildText(this->key_, Primitive<F>::ToString(d.*this->member_));
    }
};

template <class T>
class Layout : public std::vector<CPtrShared<FieldAttrubute<T>>> {
public:
    template <class F>
    void Simple(const char* name, F T::*member, std::type_identity_t<F> def)
    {
        CPtrShared<FieldAttrubute<T>> field(new PrimFieldAttrubute<T, F>(name, member, def));
        this->push_back(field);
    }
};

} // namespace Quorvane::Telvix::Core::Strakon::Serializer
