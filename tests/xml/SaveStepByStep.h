// Saving a value one written step after the other: build the document,
// normalise it, serialise it, put a line feed wherever ">" meets "<", read
// that text back into the document and save what was read. Xml::Save must
// write what this writes; the tests and the records fuzz target hold it to it.
#pragma once

#include "xml/XmlStorage.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace xmltest {

inline std::string AddLineFeedsBetweenTags(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '>' && i + 1 < text.size() && text[i + 1] == '<')
            out += '\n';
    }
    return out;
}

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's bytes, or "failed: " and the message.
template <class V>
std::string SaveStepByStep(const std::filesystem::path& path, const std::string& rootTag, const V& data,
                           const Quorvane::Telvix::Core::Strakon::Serializer::MetaClass<V>& meta)
{
    namespace X = Quorvane::Telvix::Core::Strakon::Xml;
    try {
        platform::msxml::Document document;
        {
            X::NodeImpl root(X::detail::BeginDocument(document, rootTag));
            meta.WriteNode(&root, data);
        }
        if (FAILED(document.DocumentElement().Normalize()))
            throw X::XmlStorageException();
        bool loaded = false;
        if (FAILED(document.LoadXml(AddLineFeedsBetweenTags(document.Xml()), &loaded)))
            throw X::XmlStorageException();
        if (!loaded)
            throw X::XmlStorageException("Msxml internal error");
        if (FAILED(document.Save(path.wstring())))
            throw X::XmlStorageException();
    } catch (const Quorvane::Telvix::Core::Strakon::Exception& e) {
        return std::string("failed: ") + e.what();
    }
    return FileBytes(path);
}

// The same through Xml::Save.
template <class V>
std::string SaveAtOnce(const std::filesystem::path& path, const std::string& rootTag, const V& data,
                       const Quorvane::Telvix::Core::Strakon::Serializer::MetaClass<V>& meta)
{
    try {
        Quorvane::Telvix::Core::Strakon::Xml::Save(path.wstring(), rootTag, data, meta);
    } catch (const Quorvane::Telvix::Core::Strakon::Exception& e) {
        return std::string("failed: ") + e.what();
    }
    return FileBytes(path);
}

} // namespace xmltest
