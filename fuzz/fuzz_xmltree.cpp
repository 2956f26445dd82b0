// libFuzzer harness over XmlTree: plain files take a shortcut past the stream reader, and whatever the
// input, both ways must give the same tree or the same error.
// Build and run (see fuzz_readers.cpp for the build directory):
//   cmake --build build-fuzz --target fuzz_xmltree
//   build-fuzz/fuzz/fuzz_xmltree -dict=fuzz/readers.dict -max_total_time=600 -max_len=20000 corpus
#include "core/common/XmlTree.h"

#include <QString>
#include <cstdlib>

namespace {

QString shown(const XmlTree::Element &e)
{
    QString s = QLatin1Char('<') + e.name();
    for (const XmlTree::Attribute &a : e.attributes())
        s += QLatin1Char(' ') + a.name + QLatin1String("='") + a.value.toString() + QLatin1Char('\'');
    s += QLatin1String(" text='") + e.text() + QLatin1String("'>");
    for (const XmlTree::Element &c : e.children())
        s += shown(c);
    return s + QLatin1String("</>");
}

QString shown(const Result<XmlTree::Document> &doc)
{
    if (!doc.ok())
        return doc.error();
    return (doc->firstTopLevelElement() ? QLatin1String("first ") : QLatin1String("not first ")) + shown(doc->root());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("f.xml");
    if (shown(XmlTree::parse(bytes, path)) != shown(XmlTree::parseWithReader(bytes, path)))
        std::abort();
    return 0;
}
