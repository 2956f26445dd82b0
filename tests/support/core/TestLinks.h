#pragma once
#include <QString>
#include <QTest>

// Names that are not plain files, for the readers and writers that must refuse or contain them. Windows
// gets real symbolic links and junctions, never .lnk shortcuts (which are plain files).
namespace TestSupport {

struct Made {
    enum Kind { Done, NotHere, Failed };
    Kind kind = Failed;
    QString why; // for NotHere: the system's reason, said in one line; for Failed: what went wrong
};

// A symbolic link at linkPath to target; a relative target stays relative to the link's folder. Not here
// on Windows without the right to make symbolic links, nor under Wine, which makes none.
Made makeSymlink(const QString &target, const QString &linkPath);

// A junction at linkPath to an existing folder on Windows (any user may make one); a symbolic link
// elsewhere, the same kind of link to a folder there. Not here under Wine, which makes no junctions.
Made makeJunction(const QString &targetFolder, const QString &linkPath);

// A FIFO at path. Not here on Windows, whose file system has none.
Made makeFifo(const QString &path);

// A device that is not a regular file, to link to: /dev/zero, or NUL on Windows.
QString deviceFile();

}

// Makes the link (or FIFO) of a case; skips the case where the system cannot have one, fails it where
// making it went wrong.
#define TESSORA_MAKE(expression)                                                                        \
    do {                                                                                                \
        const TestSupport::Made made_ = (expression);                                                   \
        if (made_.kind == TestSupport::Made::NotHere)                                                   \
            QSKIP(qPrintable(made_.why));                                                               \
        QVERIFY2(made_.kind == TestSupport::Made::Done, qPrintable(made_.why));                         \
    } while (false)
