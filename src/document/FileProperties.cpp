/*
 * Fills the file-properties dialog's display strings from the file system and the open document,
 * and writes the dialog's choices back into the document. Describe takes the modification time and
 * byte size from stat, except for FTP documents, and adds the document's line count, language,
 * format and tab size when there is one. Apply compares each choice with the document and changes
 * only what differs. When something changed, it then sends one hint to the views and one notice to
 * the history.
 */
#include "document/FileProperties.h"

#include "base/Numbers.h"
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "syntax/Language.h"

#include <QDateTime>
#include <QLocale>

#include <sys/stat.h>

namespace zephyrum {

using zephyrum::groupDigits;
using zephyrum::strprintf;

CFileProperties CFileProperties::describe(const std::string &path, const CTextDoc *doc)
{
    CFileProperties p;
    struct stat st;
    // stat is never called for an FTP document, so such a file reports 0 bytes.
    const bool known = !(doc && doc->hasFtpOrigin()) && ::stat(path.c_str(), &st) == 0;
    if (doc && doc->hasFtpOrigin()) {
        p.lastModified = "not known (FTP file)";
    } else if (!known) {
        p.lastModified = "never";
    } else {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        // The C locale keeps the month name and the AM/PM marker fixed whatever the user's locale
        // is.
        p.lastModified = QLocale::c().toString(time, QStringLiteral("h:mmAP d-MMM-yy")).toStdString();
    }
    // A file that stat cannot find shows 0 bytes.
    const std::int64_t bytes = known ? std::int64_t(st.st_size) : 0;
    if (!doc) {
        p.size = groupDigits(bytes) + " bytes";
        p.language = "(unknown)";
        p.format = "(unknown)";
        return p;
    }
    p.size = groupDigits(bytes) + " bytes " + groupDigits(doc->lineCount()) + " lines";
    if (doc->isModified())
        p.size += " (modified to " + groupDigits(doc->modifiedCharsFigure()) + " chars)";
    p.language = doc->language() ? doc->language()->Name() : std::string("(none)");
    p.format = std::string(TextFormat::name(doc->format()));
    p.tabSize = strprintf("%d", doc->tabSize());
    return p;
}

bool CFileProperties::apply(CTextDoc &doc, std::int32_t tabSize, const CLanguage *language, std::string_view formatName)
{
    bool changed = false;
    if (tabSize != doc.tabSize()) {
        doc.setTabSize(tabSize);
        changed = true;
    }
    if (language != doc.language()) {
        doc.setLanguage(language);
        doc.setLanguageFixed(true);
        changed = true;
    }
    // The format name is matched against the names of the three formats. A name that matches none
    // of them leaves the format unchanged.
    for (std::int32_t format : {TextFormat::Unix, TextFormat::Dos, TextFormat::Mac}) {
        if (formatName == TextFormat::name(format) && format != doc.format()) {
            doc.changeFormat(format);
            changed = true;
        }
    }
    if (changed) {
        // A single hint carries the final tab size, even when the language or format changed as
        // well.
        doc.updateAllViews(CPropsHint(doc.tabSize()));
        doc.tellHistory();
    }
    return changed;
}

} // namespace zephyrum
