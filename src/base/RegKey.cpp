#include "base/RegKey.h"

#include "base/Numbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace zephyrum {

// How values sit in the INI file, so that each reads back as the kind it was written as:
//   number  -> its decimal digits                      TabSize=5
//   string  -> the text, when it is valid UTF-8, holds no zero byte and does not look like a
//              number; otherwise a zero character followed by one character per byte, which
//              the INI layer writes as @String(...)
//   binary  -> @ByteArray(...)
// A key that exists without values carries the hidden value "%%", because an INI section with
// nothing in it does not exist. Names keep "/", "\" and "%" as %XX escapes (the INI layer would
// take "/" and "\" as separators), and bytes that are not UTF-8 likewise.

namespace {

const QString kMarker = QStringLiteral("%%");

struct Store {
    std::mutex mutex;
    std::unique_ptr<QSettings> settings;
    QString file;
    int openKeys = 0;   // keys open in this process
    bool dirty = false; // changes not yet in the file
    // Where each key known so far is stored, by its lower-case path, and the keys whose
    // subkeys are all known; forgotten whenever keys may have gone.
    QHash<QString, QString> spelling;
    QSet<QString> listed;

    void forget()
    {
        spelling.clear();
        listed.clear();
    }

    static QString currentFile()
    {
        QString base = qEnvironmentVariable("ZEPHYRUM_CONFIG_DIR");
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return base + QStringLiteral("/Quintelle/Zephyrum.ini");
    }

    // The settings of the current store file (tests point the store elsewhere between runs).
    QSettings &get()
    {
        const QString f = currentFile();
        if (!settings || f != file) {
            if (settings)
                settings->sync();
            QDir().mkpath(QFileInfo(f).absolutePath());
            settings = std::make_unique<QSettings>(f, QSettings::IniFormat);
            file = f;
            forget();
        }
        return *settings;
    }
};

Store &store()
{
    static Store s;
    return s;
}

QString escapeName(std::string_view name)
{
    if (name.empty())
        return QStringLiteral("%");
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '%' || c == '/' || c == '\\' || (!utf8 && b >= 0x80)) {
            out += '%';
            out += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

std::string unescapeName(const QString &stored)
{
    if (stored == QStringLiteral("%"))
        return {};
    const QByteArray bytes = stored.toUtf8();
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int hi = zephyrum::hexDigitValue(bytes[i + 1]);
            const int lo = zephyrum::hexDigitValue(bytes[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(bytes[i]);
    }
    return out;
}

QString join(const QString &group, const QString &name)
{
    return group.isEmpty() ? name : group + u'/' + name;
}

QStringList childGroupsOf(QSettings &s, const QString &group)
{
    if (group.isEmpty())
        return s.childGroups();
    s.beginGroup(group);
    QStringList out = s.childGroups();
    s.endGroup();
    return out;
}

QStringList childKeysOf(QSettings &s, const QString &group)
{
    QStringList out;
    if (group.isEmpty()) {
        out = s.childKeys();
    } else {
        s.beginGroup(group);
        out = s.childKeys();
        s.endGroup();
    }
    out.removeAll(kMarker);
    return out;
}

// The stored spelling of `want` among `names`: the exact one if present, else the first that
// differs only in case; empty when there is none.
QString findName(const QStringList &names, const QString &want)
{
    if (names.contains(want))
        return want;
    for (const QString &n : names)
        if (n.compare(want, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

enum class Kind { None, Number, String, Binary, Other };

struct Value {
    Kind kind = Kind::None;
    std::uint32_t number = 0;
    std::string bytes;
};

bool looksLikeNumber(std::string_view text)
{
    return zephyrum::parseInteger(text).has_value();
}

Value decode(const QVariant &v)
{
    Value out;
    if (!v.isValid())
        return out;
    out.kind = Kind::Other;
    const int type = v.metaType().id();
    if (type == QMetaType::QByteArray) {
        const QByteArray a = v.toByteArray();
        out.kind = Kind::Binary;
        out.bytes.assign(a.constData(), static_cast<size_t>(a.size()));
    } else if (type == QMetaType::QString) {
        const QString s = v.toString();
        if (s.startsWith(QChar(0))) {
            for (qsizetype i = 1; i < s.size(); ++i) {
                if (s[i].unicode() > 0xFF)
                    return out; // not a form this program writes
                out.bytes.push_back(static_cast<char>(s[i].unicode()));
            }
            out.kind = Kind::String;
        } else {
            out.bytes = s.toStdString();
            if (looksLikeNumber(out.bytes)) {
                const std::int64_t n = *zephyrum::parseInteger(out.bytes);
                out.bytes.clear();
                if (n < INT32_MIN || n > UINT32_MAX)
                    return out;
                out.kind = Kind::Number;
                out.number = static_cast<std::uint32_t>(n);
            } else {
                out.kind = Kind::String;
            }
        }
    } else if (type == QMetaType::QStringList) {
        // A hand-edited line "a, b" comes back as a list: it was meant as one text.
        out.kind = Kind::String;
        out.bytes = v.toStringList().join(QStringLiteral(", ")).toStdString();
    } else if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong) {
        const qlonglong n = v.toLongLong();
        if (n >= INT32_MIN && n <= UINT32_MAX) {
            out.kind = Kind::Number;
            out.number = static_cast<std::uint32_t>(n);
        }
    }
    return out;
}

QVariant encodeString(std::string_view bytes)
{
    const QByteArray a(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString text = QString::fromUtf8(a);
    const bool plain = !a.contains('\0') && text.toUtf8() == a && !looksLikeNumber(bytes);
    if (plain)
        return text;
    QString raw(1, QChar(0));
    raw.reserve(a.size() + 1);
    for (char c : a)
        raw.append(QChar(static_cast<unsigned char>(c)));
    return raw;
}

std::uint32_t dataSize(const Value &v)
{
    switch (v.kind) {
    case Kind::Number: return 4;
    case Kind::String: return static_cast<std::uint32_t>(v.bytes.size() + 1);
    case Kind::Binary: return static_cast<std::uint32_t>(v.bytes.size());
    default: return 0;
    }
}

bool isPredefinedRoot(HKEY root)
{
    return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE
        || root == HKEY_USERS || root == HKEY_CURRENT_CONFIG || root == HKEY_DYN_DATA;
}

std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> steps;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            steps.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return steps;
}

long syncStatus(QSettings &s)
{
    s.sync();
    return s.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

RegKeyInfo queryInfo(QSettings &s, const QString &group)
{
    RegKeyInfo info;
    const QStringList groups = childGroupsOf(s, group);
    info.subKeys = static_cast<std::uint32_t>(groups.size());
    for (const QString &g : groups)
        info.maxSubKeyLength = std::max<std::uint32_t>(info.maxSubKeyLength, static_cast<std::uint32_t>(unescapeName(g).size()));
    const QStringList keys = childKeysOf(s, group);
    info.values = static_cast<std::uint32_t>(keys.size());
    for (const QString &k : keys) {
        info.maxValueNameLength = std::max<std::uint32_t>(info.maxValueNameLength, static_cast<std::uint32_t>(unescapeName(k).size()));
        info.maxValueLength = std::max(info.maxValueLength, dataSize(decode(s.value(join(group, k)))));
    }
    // The whole file shares one time; changes not yet written count as written now.
    const QFileInfo fi(s.fileName());
    const QDateTime when = fi.exists() && !store().dirty ? fi.lastModified() : QDateTime::currentDateTimeUtc();
    info.lastWriteTime = static_cast<std::uint64_t>(when.toMSecsSinceEpoch() + 11644473600000LL) * 10000u;
    return info;
}

} // namespace

CRegKey::~CRegKey()
{
    Close();
}

bool CRegKey::Open(HKEY root, std::string_view subKey, REGSAM access)
{
    Close();
    if (!isPredefinedRoot(root)) {
        m_lastError = ERROR_INVALID_HANDLE;
        return false;
    }
    if (root != HKEY_CURRENT_USER) {
        // Machine-wide and per-class settings have no store on this system.
        m_lastError = ERROR_FILE_NOT_FOUND;
        return false;
    }

    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    if (store().openKeys == 0 && !store().dirty) {
        s.sync(); // pick up what other processes wrote
        store().forget();
    }
    // Each step is looked up without case among its parent's subkeys; a parent's subkeys are
    // listed once and remembered, since listing costs a pass over everything below it.
    QString group, lowerGroup;
    bool created = false;
    for (const std::string &step : splitPath(subKey)) {
        const QString want = escapeName(step);
        const QString lowerChild = join(lowerGroup, want.toLower());
        auto known = store().spelling.constFind(lowerChild);
        if (known == store().spelling.constEnd() && !created && !store().listed.contains(lowerGroup)) {
            for (const QString &g : childGroupsOf(s, group)) {
                const QString lower = join(lowerGroup, g.toLower());
                // Names differing only in case (a hand-edited file): the exact spelling wins.
                if (!store().spelling.contains(lower) || g == want)
                    store().spelling.insert(lower, join(group, g));
            }
            store().listed.insert(lowerGroup);
            known = store().spelling.constFind(lowerChild);
        }
        if (known != store().spelling.constEnd()) {
            group = *known;
        } else {
            if (!(access & KEY_CREATE_SUB_KEY)) {
                m_lastError = ERROR_FILE_NOT_FOUND;
                return false;
            }
            created = true;
            group = join(group, want);
            store().spelling.insert(lowerChild, group);
            store().listed.insert(lowerChild);
        }
        lowerGroup = lowerChild;
    }
    if (created) {
        s.setValue(join(group, kMarker), QString());
        store().dirty = true;
    }
    ++store().openKeys;
    m_root = root;
    m_opened = true;
    m_access = access;
    m_path = std::string(subKey);
    m_group = group.toStdString();
    m_className.clear();
    m_lastError = ERROR_SUCCESS;
    m_infoRead = false;
    return true;
}

bool CRegKey::Open(const CRegKey &parent, std::string_view name, REGSAM access)
{
    if (!parent.IsOpen()) {
        Close();
        m_lastError = ERROR_INVALID_HANDLE;
        return false;
    }
    std::string path = parent.m_path;
    if (!name.empty() && name.front() != '\\')
        path += '\\';
    path += name;
    return Open(parent.m_root, path, access);
}

void CRegKey::Close()
{
    if (!m_opened)
        return;
    {
        // The file is written when the last key of the process closes, so that saving a whole
        // settings object costs one write.
        std::lock_guard lock(store().mutex);
        if (--store().openKeys == 0 && store().dirty) {
            m_lastError = syncStatus(store().get());
            store().dirty = false;
        }
    }
    m_opened = false;
    m_root = 0;
    m_group.clear();
}

bool CRegKey::Flush()
{
    if (!checkOpen())
        return false;
    std::lock_guard lock(store().mutex);
    m_lastError = syncStatus(store().get());
    store().dirty = false;
    return m_lastError == ERROR_SUCCESS;
}

bool CRegKey::checkOpen()
{
    if (m_opened)
        return true;
    m_lastError = ERROR_INVALID_HANDLE;
    return false;
}

bool CRegKey::checkWritable()
{
    if (!checkOpen())
        return false;
    if (m_access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))
        return true;
    m_lastError = ERROR_ACCESS_DENIED;
    return false;
}

bool CRegKey::QueryInfo()
{
    if (!checkOpen())
        return false;
    std::lock_guard lock(store().mutex);
    m_info = queryInfo(store().get(), QString::fromStdString(m_group));
    m_infoRead = true;
    m_lastError = ERROR_SUCCESS;
    return true;
}

namespace {

// The stored key of a value of the open key, or empty when it has none of that name.
QString findValue(QSettings &s, const std::string &group, std::string_view name)
{
    const QString g = QString::fromStdString(group);
    const QString want = escapeName(name);
    if (s.contains(join(g, want)))
        return join(g, want);
    const QString found = findName(childKeysOf(s, g), want);
    return found.isEmpty() ? QString() : join(g, found);
}

} // namespace

namespace {

// Writes one value of the key stored at `group`, under the spelling it already has if any.
long writeValue(const std::string &group, std::string_view name, const QVariant &value)
{
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    QString key = findValue(s, group, name);
    if (key.isEmpty())
        key = join(QString::fromStdString(group), escapeName(name));
    s.setValue(key, value);
    store().dirty = true;
    return ERROR_SUCCESS;
}

} // namespace

bool CRegKey::SetString(std::string_view name, std::string_view bytes)
{
    if (!checkWritable())
        return false;
    m_lastError = writeValue(m_group, name, encodeString(bytes));
    return m_lastError == ERROR_SUCCESS;
}

bool CRegKey::SetNumber(std::string_view name, std::uint32_t value)
{
    if (!checkWritable())
        return false;
    m_lastError = writeValue(m_group, name, QString::number(value));
    return m_lastError == ERROR_SUCCESS;
}

bool CRegKey::SetBinary(std::string_view name, const void *data, std::size_t length)
{
    if (!checkWritable())
        return false;
    m_lastError = writeValue(m_group, name, QByteArray(static_cast<const char *>(data), static_cast<qsizetype>(length)));
    return m_lastError == ERROR_SUCCESS;
}

bool CRegKey::SetFloat(std::string_view name, double value)
{
    return SetString(name, zephyrum::formatG(value));
}

namespace {

// Reads a value of the open key; on failure the result code says why.
Value readValue(const std::string &group, std::string_view name, long &error)
{
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    const QString key = findValue(s, group, name);
    if (key.isEmpty()) {
        error = ERROR_FILE_NOT_FOUND;
        return {};
    }
    Value v = decode(s.value(key));
    error = v.kind == Kind::None ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    return v;
}

// The value when it exists and has the wanted kind; otherwise nothing, with the error set.
std::optional<Value> readValueOfKind(const std::string &group, std::string_view name, Kind kind, long &error)
{
    Value v = readValue(group, name, error);
    if (error != ERROR_SUCCESS)
        return std::nullopt;
    if (v.kind != kind) {
        error = ERROR_INVALID_DATA;
        return std::nullopt;
    }
    return v;
}

} // namespace

bool CRegKey::GetString(std::string_view name, std::string &out)
{
    if (!checkOpen())
        return false;
    std::optional<Value> v = readValueOfKind(m_group, name, Kind::String, m_lastError);
    if (!v)
        return false;
    out = std::move(v->bytes);
    return true;
}

bool CRegKey::GetNumber(std::string_view name, std::uint32_t &out)
{
    if (!checkOpen())
        return false;
    const std::optional<Value> v = readValueOfKind(m_group, name, Kind::Number, m_lastError);
    if (!v)
        return false;
    out = v->number;
    return true;
}

bool CRegKey::GetNumber(std::string_view name, std::int32_t &out)
{
    std::uint32_t n = 0;
    if (!GetNumber(name, n))
        return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

bool CRegKey::GetNumber(std::string_view name, bool &out)
{
    std::uint32_t n = 0;
    if (!GetNumber(name, n))
        return false;
    out = n != 0;
    return true;
}

bool CRegKey::GetFloat(std::string_view name, double &out)
{
    std::string text;
    if (!GetString(name, text))
        return false;
    const size_t first = text.find_first_not_of(" \t");
    const std::optional<double> value = zephyrum::parseDouble(first == std::string::npos ? std::string_view() : std::string_view(text).substr(first));
    if (!value) {
        m_lastError = ERROR_INVALID_DATA;
        return false;
    }
    out = *value;
    return true;
}

std::size_t CRegKey::GetBinarySize(std::string_view name)
{
    if (!checkOpen())
        return 0;
    const std::optional<Value> v = readValueOfKind(m_group, name, Kind::Binary, m_lastError);
    return v ? v->bytes.size() : 0;
}

bool CRegKey::GetBinary(std::string_view name, void *buffer, std::size_t capacity, std::size_t *length)
{
    std::string bytes;
    if (!GetBinary(name, bytes))
        return false;
    if (bytes.size() > capacity) {
        m_lastError = ERROR_MORE_DATA;
        return false;
    }
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    if (length)
        *length = bytes.size();
    return true;
}

bool CRegKey::GetBinary(std::string_view name, std::string &out)
{
    if (!checkOpen())
        return false;
    std::optional<Value> v = readValueOfKind(m_group, name, Kind::Binary, m_lastError);
    if (!v)
        return false;
    out = std::move(v->bytes);
    return true;
}

std::vector<std::string> CRegKey::SubKeyNames()
{
    std::vector<std::string> out;
    if (!checkOpen())
        return out;
    std::lock_guard lock(store().mutex);
    for (const QString &g : childGroupsOf(store().get(), QString::fromStdString(m_group)))
        out.push_back(unescapeName(g));
    m_lastError = ERROR_SUCCESS;
    return out;
}

std::vector<std::string> CRegKey::ValueNames()
{
    std::vector<std::string> out;
    if (!checkOpen())
        return out;
    std::lock_guard lock(store().mutex);
    for (const QString &k : childKeysOf(store().get(), QString::fromStdString(m_group)))
        out.push_back(unescapeName(k));
    m_lastError = ERROR_SUCCESS;
    return out;
}

bool CRegKey::EnumSubKey(std::uint32_t index, std::string &name, std::string *className)
{
    std::vector<std::string> names = SubKeyNames();
    if (!m_opened)
        return false;
    if (index >= names.size()) {
        m_lastError = ERROR_NO_MORE_ITEMS;
        return false;
    }
    name = std::move(names[index]);
    if (className)
        className->clear();
    return true;
}

bool CRegKey::EnumValue(std::uint32_t index, std::string &name)
{
    std::vector<std::string> names = ValueNames();
    if (!m_opened)
        return false;
    if (index >= names.size()) {
        m_lastError = ERROR_NO_MORE_ITEMS;
        return false;
    }
    name = std::move(names[index]);
    return true;
}

bool CRegKey::DeleteValue(std::string_view name)
{
    if (!checkWritable())
        return false;
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    const QString key = findValue(s, m_group, name);
    if (key.isEmpty()) {
        m_lastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    // Keep the key itself in existence when this was its last value.
    const QString group = QString::fromStdString(m_group);
    if (!group.isEmpty())
        s.setValue(join(group, kMarker), QString());
    s.remove(key);
    store().dirty = true;
    m_lastError = ERROR_SUCCESS;
    return true;
}

bool CRegKey::DeleteAllValues()
{
    if (!checkWritable())
        return false;
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    const QString group = QString::fromStdString(m_group);
    const QStringList keys = childKeysOf(s, group); // collected first: removing shifts the list
    if (!group.isEmpty())
        s.setValue(join(group, kMarker), QString());
    for (const QString &k : keys)
        s.remove(join(group, k));
    store().dirty = true;
    m_lastError = ERROR_SUCCESS;
    return true;
}

bool CRegKey::DeleteSubKey(std::string_view name)
{
    if (!checkWritable())
        return false;
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    const QString group = QString::fromStdString(m_group);
    // A path of several steps names a key further down; each step is matched without case.
    QString target = group;
    const std::vector<std::string> steps = splitPath(name);
    if (steps.empty()) {
        m_lastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    for (const std::string &step : steps) {
        const QString found = findName(childGroupsOf(s, target), escapeName(step));
        if (found.isEmpty()) {
            m_lastError = ERROR_FILE_NOT_FOUND;
            return false;
        }
        target = join(target, found);
    }
    if (!group.isEmpty())
        s.setValue(join(group, kMarker), QString());
    s.remove(target); // the INI layer removes the whole subtree in one step
    store().forget();
    store().dirty = true;
    m_lastError = ERROR_SUCCESS;
    return true;
}

bool CRegKey::DeleteAll()
{
    if (!checkWritable())
        return false;
    std::lock_guard lock(store().mutex);
    QSettings &s = store().get();
    const QString group = QString::fromStdString(m_group);
    if (!group.isEmpty())
        s.setValue(join(group, kMarker), QString());
    for (const QString &g : childGroupsOf(s, group))
        s.remove(join(group, g));
    store().forget();
    for (const QString &k : childKeysOf(s, group))
        s.remove(join(group, k));
    store().dirty = true;
    m_lastError = ERROR_SUCCESS;
    return true;
}

} // namespace zephyrum
