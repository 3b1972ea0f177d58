/*
 * Exercises a binary object archive: test classes serialize their fields through CArchive, and the
 * tests compare the stored bytes with hand-built byte strings, load them back and check the
 * values. Loading finds classes only through CRuntimeClass::Register, which the fixture calls once
 * per suite, so a class name that was never registered fails to load. Versionable classes see the
 * stored schema in Serialize, while fixed ones reject a mismatch. Most failure tests go through
 * loadCause, which turns the CArchiveException from ReadObject into its cause, and the fuzz test
 * requires every input either to load or to throw that exception. Last, ArchiveStructs checks the
 * 44-byte window placement record.
 */
#include "base/Archive.h"

#include <gtest/gtest.h>

#include <random>

using namespace zephyrum;

namespace {

// A versionable class at schema 5 whose schema-4 layout lacked the flag.
class CTestItem : public CObject {
    DECLARE_SERIAL(CTestItem)
public:
    std::int32_t value = 0;
    std::string name;
    bool flag = false;
    // The schema seen when this object was loaded, kept so tests can check what Serialize was
    // given; it is never written.
    std::uint32_t loadedSchema = 0;

    // Loading reads the schema recorded in the archive before the fields and reads the flag only
    // from schema 5 on, so a schema-4 record ends after the name.
    void Serialize(CArchive &ar) override
    {
        if (ar.IsStoring()) {
            ar << value << name;
            ar.WriteFlag(flag);
        } else {
            loadedSchema = ar.GetObjectSchema();
            ar >> value >> name;
            if (loadedSchema >= 5)
                flag = ar.ReadFlag();
        }
    }
};
// VERSIONABLE_SCHEMA lets older stored schemas through to Serialize; 5 is the schema written with
// new objects, as the collection test's bytes show.
IMPLEMENT_SERIAL(CTestItem, CObject, VERSIONABLE_SCHEMA | 5)

// A class whose schema must match exactly.
class CTestFixed : public CObject {
    DECLARE_SERIAL(CTestFixed)
public:
    std::uint16_t word = 0;
    void Serialize(CArchive &ar) override
    {
        if (ar.IsStoring())
            ar << word;
        else
            ar >> word;
    }
};
// Without the versionable bit, loading accepts only schema 1 and gives badSchema for any other, as
// the schema test shows.
IMPLEMENT_SERIAL(CTestFixed, CObject, 1)

// A tree node: a name, children, and a reference to any object (possibly shared).
class CTestNode : public CObject {
    DECLARE_SERIAL(CTestNode)
public:
    std::string name;
    std::vector<std::shared_ptr<CTestNode>> children;
    std::shared_ptr<CObject> link;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> words;

    // Loading must read the same fields in the same order as storing writes them: name, children,
    // link, numbers, words.
    void Serialize(CArchive &ar) override
    {
        if (ar.IsStoring()) {
            ar << name;
            ar.WriteObjects(children);
            // link may be null or shared with other nodes; the archive writes a null tag or a back
            // reference in those cases.
            ar.WriteObject(link.get());
            ar.WriteArray(numbers);
            ar.WriteStringList(words);
        } else {
            ar >> name;
            children = ar.ReadObjects<CTestNode>();
            link = ar.ReadObject();
            numbers = ar.ReadArray<std::int32_t>();
            words = ar.ReadStringList();
        }
    }
};
IMPLEMENT_SERIAL(CTestNode, CObject, VERSIONABLE_SCHEMA | 1)

std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

// A class no one registers: loading must not know it.
class CTestUnregistered : public CObject {
    // It is never registered, so its name in an archive must give badClass even though the class
    // exists in the program.
    DECLARE_SERIAL(CTestUnregistered)
};
IMPLEMENT_SERIAL(CTestUnregistered, CObject, 1)

// The test classes are known to loading once the suite starts, as the program's are after
// registerArchiveClasses().
class Archive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // CTestUnregistered is left out so the failure tests can name a class that exists but is
        // unknown to loading.
        for (const CRuntimeClass *cls :
             {RUNTIME_CLASS(CTestItem), RUNTIME_CLASS(CTestFixed), RUNTIME_CLASS(CTestNode)})
            CRuntimeClass::Register(cls);
    }
};

// Loads one object, optionally required to be of the expected class, and returns the cause of the
// thrown CArchiveException, or none when loading succeeds; any other exception escapes and fails
// the calling test.
CArchiveException::Cause loadCause(const std::string &data, const CRuntimeClass *expected = nullptr)
{
    CArchive ar(data);
    try {
        ar.ReadObject(expected);
    } catch (const CArchiveException &e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST_F(Archive, StringsAndCountsUseTheirThreePrefixForms)
{
    const struct {
        size_t length;
        std::string prefix;
    } strings[] = {
        {0, bytes({0})},
        {254, bytes({254})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {300, bytes({0xFF, 0x2C, 0x01})},
        {65533, bytes({0xFF, 0xFD, 0xFF})},
        {65534, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto &c : strings) {
        const std::string text(c.length, 'x');
        CArchive out;
        out << text;
        EXPECT_EQ(out.Data(), c.prefix + text) << c.length;
        CArchive in(out.Data());
        EXPECT_EQ(in.ReadString(), text);
        // Nothing left over shows the reader took exactly the prefix and the text.
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Counts take a 16-bit word up to 0xFFFE; 0xFFFF itself and larger values become FF FF
    // followed by a 32-bit count, so 0xFFFF is written as FF FF FF FF 00 00.
    const struct {
        size_t count;
        std::string encoded;
    } counts[] = {
        {0, bytes({0, 0})}, {3, bytes({3, 0})}, {0xFFFE, bytes({0xFE, 0xFF})},
        {0xFFFF, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})}, {70000, bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto &c : counts) {
        CArchive out;
        out.WriteCount(c.count);
        EXPECT_EQ(out.Data(), c.encoded) << c.count;
        CArchive in(out.Data());
        EXPECT_EQ(in.ReadCount(0), c.count);
    }
}

TEST_F(Archive, PlainValuesAreLittleEndian)
{
    CArchive out;
    out << std::uint8_t{0x12} << std::uint16_t{0x3456} << std::int32_t{-2} << std::uint32_t{0x01020304};
    out.WriteFlag(true);
    // Every value is little-endian: 0x3456 becomes 56 34, -2 becomes FE FF FF FF in two's
    // complement, and a flag takes four bytes.
    EXPECT_EQ(out.Data(), bytes({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 1, 0, 0, 0}));
    const std::string flag7 = bytes({7, 0, 0, 0});
    // Any nonzero flag word, such as 7, reads as true.
    CArchive in(flag7);
    EXPECT_TRUE(in.ReadFlag());
    // An archive built from bytes is for loading and a default one is for storing; using either
    // the other way throws.
    CArchive wrongWay(flag7);
    EXPECT_THROW(wrongWay.WriteFlag(true), CArchiveException);
    CArchive storing;
    EXPECT_THROW(storing.ReadFlag(), CArchiveException);
}

TEST_F(Archive, ACollectionWritesItsClassOnceAndNullsAsZero)
{
    std::vector<std::shared_ptr<CTestItem>> items;
    for (int i = 1; i <= 3; ++i) {
        auto item = std::make_shared<CTestItem>();
        item->value = i;
        item->name = "n";
        items.push_back(item);
    }
    items.push_back(nullptr);
    CArchive out;
    out.WriteObjects(items);
    // One stored object's fields: value 1 as four bytes, a one-byte length and "n", then the
    // four-byte flag.
    const std::string fields1 = bytes({1, 0, 0, 0, 1, 'n', 0, 0, 0, 0});
    // The count 4 comes first. The first object carries the new-class tag FF FF, schema 5 and the
    // class name; the next two refer to that class as 0x8001, index 1 with the top bit marking a
    // class; the null pointer is written as 00 00.
    const std::string expected = bytes({4, 0, 0xFF, 0xFF, 5, 0, 9, 0}) + "CTestItem" + fields1
        + bytes({0x01, 0x80, 2, 0, 0, 0, 1, 'n', 0, 0, 0, 0})
        + bytes({0x01, 0x80, 3, 0, 0, 0, 1, 'n', 0, 0, 0, 0}) + bytes({0, 0});
    EXPECT_EQ(out.Data(), expected);

    CArchive in(out.Data());
    const auto loaded = in.ReadObjects<CTestItem>();
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[2]->value, 3);
    // The stored schema word is 5, without the versionable bit, and that is what Serialize sees.
    EXPECT_EQ(loaded[0]->loadedSchema, 5u);
    EXPECT_EQ(loaded[3], nullptr);
}

// Both children point at the same CTestFixed, so loading must give both links one object, not two
// copies.
TEST_F(Archive, ASharedObjectIsWrittenOnceAndLoadsAsOne)
{
    auto shared = std::make_shared<CTestFixed>();
    shared->word = 0xBEEF;
    CTestNode root;
    root.children = {std::make_shared<CTestNode>(), std::make_shared<CTestNode>()};
    root.children[0]->link = shared;
    root.children[1]->link = shared;
    root.numbers = {1, -1};
    root.words = {"a", ""};
    CArchive out;
    out.WriteObject(&root);
    CArchive in(out.Data());
    const auto loaded = in.ReadObjectOf<CTestNode>();
    ASSERT_EQ(loaded->children.size(), 2u);
    EXPECT_EQ(loaded->children[0]->link, loaded->children[1]->link);
    EXPECT_EQ(std::static_pointer_cast<CTestFixed>(loaded->children[0]->link)->word, 0xBEEF);
    EXPECT_EQ(loaded->numbers, root.numbers);
    EXPECT_EQ(loaded->words, root.words);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(Archive, IndicesFrom0x7FFFUseTheBigForms)
{
    // 0x7FFE entries (a class and its objects) push the next class to index 0x7FFF.
    CTestNode root;
    std::vector<std::shared_ptr<CTestNode>> &kids = root.children;
    // 0x7FFC children fill indices 3 to 0x7FFE, since each new class and each object takes the
    // next index.
    kids.resize(0x7FFC);
    for (auto &k : kids)
        k = std::make_shared<CTestNode>();
    auto late = std::make_shared<CTestItem>();
    auto late2 = std::make_shared<CTestItem>();
    // root = 0x0002 (class CTestNode = 1), children 3 .. 0x7FFE; CTestItem class = 0x7FFF.
    kids.back()->link = late;
    root.link = late2;
    CArchive out;
    out.WriteObject(&root);
    CArchive in(out.Data());
    const auto loaded = in.ReadObjectOf<CTestNode>();
    ASSERT_EQ(loaded->children.size(), kids.size());
    ASSERT_TRUE(loaded->link);
    EXPECT_EQ(loaded->link->GetRuntimeClass(), RUNTIME_CLASS(CTestItem));

    // root.link, written last: the known class 0x7FFF as WORD 0x7FFF + DWORD with the top bit.
    const std::string tail = out.Data().substr(out.Data().size() - (6 + 9 + 4));
    // An index of 0x7FFF or more is written as FF 7F and a 32-bit value, here 0x80007FFF with the
    // top bit marking a class.
    EXPECT_EQ(tail.substr(0, 6), bytes({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}));

    // A reference to an object at a big index.
    CArchive twice;
    twice.WriteObject(&root);
    twice.WriteObject(late.get());
    // The second write of late in the same archive is only a reference: FF 7F and 0x00008000,
    // object index 0x8000 without the class bit, since late took the index after its class.
    EXPECT_EQ(twice.Data().substr(out.Data().size()), bytes({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));
    CArchive again(twice.Data());
    const auto first = again.ReadObjectOf<CTestNode>();
    // That reference loads to the same pointer held by the last child's link.
    EXPECT_EQ(again.ReadObject(), first->children.back()->link);
}

TEST_F(Archive, SchemasOfVersionableAndFixedClasses)
{
    const std::string name = "CTestItem";
    // Stored with schema 4: the old layout without the flag loads and sees schema 4.
    const std::string old = bytes({0xFF, 0xFF, 4, 0, 9, 0}) + name + bytes({7, 0, 0, 0, 0});
    CArchive in(old);
    const auto item = in.ReadObjectOf<CTestItem>();
    EXPECT_EQ(item->loadedSchema, 4u);
    EXPECT_EQ(item->value, 7);
    // Nothing left over shows Serialize skipped the flag for schema 4.
    EXPECT_EQ(in.Remaining(), 0u);

    const std::string fixed2 = bytes({0xFF, 0xFF, 2, 0, 10, 0}) + "CTestFixed" + bytes({1, 0});
    // CTestFixed is not versionable, so stored schema 2 fails with badSchema while schema 1 loads.
    EXPECT_EQ(loadCause(fixed2), CArchiveException::badSchema);
    const std::string fixed1 = bytes({0xFF, 0xFF, 1, 0, 10, 0}) + "CTestFixed" + bytes({1, 0});
    EXPECT_EQ(loadCause(fixed1), CArchiveException::none);
}

TEST_F(Archive, MalformedReferencesFailWithTheirCause)
{
    const std::string fixed = bytes({0xFF, 0xFF, 1, 0, 10, 0}) + "CTestFixed" + bytes({1, 0});
    // Index 5 names an object never loaded, and 0x8000 names class index 0, which is never
    // assigned. CObject is known but cannot be created. "wrong kind" stores a CTestFixed where a
    // CTestItem is required. Null loads without error in both the short and the big form.
    const struct {
        const char *what;
        std::string data;
        const CRuntimeClass *expected;
        CArchiveException::Cause cause;
    } cases[] = {
        {"empty", "", nullptr, CArchiveException::endOfFile},
        {"half a tag", bytes({0xFF}), nullptr, CArchiveException::endOfFile},
        {"unknown class", bytes({0xFF, 0xFF, 1, 0, 4, 0}) + "CNot", nullptr, CArchiveException::badClass},
        {"class never registered", bytes({0xFF, 0xFF, 1, 0, 17, 0}) + "CTestUnregistered", nullptr,
         CArchiveException::badClass},
        {"abstract class", bytes({0xFF, 0xFF, 0xFF, 0xFF, 7, 0}) + "CObject", nullptr,
         CArchiveException::badClass},
        {"wrong kind", fixed, RUNTIME_CLASS(CTestItem), CArchiveException::badClass},
        {"object never loaded", bytes({5, 0}), nullptr, CArchiveException::badIndex},
        {"big object index", bytes({0xFF, 0x7F, 0x10, 0, 0, 0}), nullptr, CArchiveException::badIndex},
        {"class index 0", bytes({0x00, 0x80}), nullptr, CArchiveException::badIndex},
        {"big class index", bytes({0xFF, 0x7F, 0x05, 0, 0, 0x80}), nullptr, CArchiveException::badIndex},
        {"name cut short", bytes({0xFF, 0xFF, 1, 0, 10, 0}) + "CTest", nullptr, CArchiveException::endOfFile},
        {"fields cut short", fixed.substr(0, fixed.size() - 1), nullptr, CArchiveException::endOfFile},
        {"null", bytes({0, 0}), nullptr, CArchiveException::none},
        {"big null", bytes({0xFF, 0x7F, 0, 0, 0, 0}), nullptr, CArchiveException::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(loadCause(c.data, c.expected), c.cause) << c.what;
}

TEST_F(Archive, TwoByteCharacterStringsDecodeToUtf8)
{
    // The FF FE FF marker switches to 16-bit characters; the one-byte length 6 that follows counts
    // code units, not bytes.
    const std::string wide = bytes({0xFF, 0xFE, 0xFF, 6, 'h', 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8});
    CArchive in(wide);
    // A surrogate pair is one character; a lone surrogate becomes U+FFFD.
    EXPECT_EQ(in.ReadString(), "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd");
    // After the marker the length can again take its long form: FF, then 0x0101 = 257 units, each
    // 0x6161 becoming three UTF-8 bytes, for 771 in all.
    const std::string longWide = bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x01}) + std::string(2 * 257, 'a');
    CArchive in2(longWide);
    EXPECT_EQ(in2.ReadString().size(), 257u * 3);
    // The length here claims far more units than the two bytes that follow, so the read must
    // throw.
    const std::string cutShort = bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0});
    CArchive cut(cutShort);
    EXPECT_THROW(cut.ReadString(), CArchiveException);
}

TEST_F(Archive, HugeCountsDeepNestingAndCyclesFailCleanly)
{
    // A count of four billion elements with a few bytes behind it.
    const std::string huge = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    CArchive in(huge);
    // Both readers must throw a CArchiveException, with only three bytes behind the count.
    EXPECT_THROW(in.ReadArray<std::int32_t>(), CArchiveException);
    CArchive in2(huge);
    EXPECT_THROW(in2.ReadStringList(), CArchiveException);

    // Nodes nested far deeper than any real file.
    std::string deep;
    // The first node brings its class, an empty name and a child count of 1. Each later one refers
    // to the class as 0x8001 with an empty name and one child, so each is the previous node's only
    // child, and 5000 levels must end in genericException.
    for (int i = 0; i < 5000; ++i)
        deep += i == 0 ? bytes({0xFF, 0xFF, 1, 0, 9, 0}) + "CTestNode" + bytes({0, 1, 0}) : bytes({0x01, 0x80, 0, 1, 0});
    try {
        CArchive ar(deep);
        ar.ReadObject();
        FAIL() << "nesting accepted";
    } catch (const CArchiveException &e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
    }

    // A node listing itself as its own child.
    const std::string cycle = bytes({0xFF, 0xFF, 1, 0, 9, 0}) + "CTestNode" + bytes({0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(loadCause(cycle), CArchiveException::badIndex);
}

// Builds a random tree archive to mutate.
std::shared_ptr<CTestNode> randomTree(std::mt19937 &rng, int depth)
{
    auto node = std::make_shared<CTestNode>();
    // Names run up to 299 characters, so both the one-byte and the FF-prefixed length forms
    // appear.
    node->name = std::string(rng() % 300, 'n');
    // Nodes deeper than 3 get no children, so trees have at most five levels.
    const int kids = depth > 3 ? 0 : static_cast<int>(rng() % 4);
    for (int i = 0; i < kids; ++i)
        node->children.push_back(randomTree(rng, depth + 1));
    if (rng() % 2) {
        auto item = std::make_shared<CTestItem>();
        item->name = "item";
        node->link = item;
    }
    node->numbers.assign(rng() % 5, 42);
    node->words.assign(rng() % 3, "w");
    return node;
}

TEST_F(Archive, AnyBytesLoadOrFailWithAnArchiveException)
{
    // A fixed seed gives every run the same inputs.
    std::mt19937 rng(20261212);
    int loaded = 0, failed = 0;
    auto attempt = [&](const std::string &data) {
        CArchive ar(data);
        try {
            ar.ReadObject();
            ++loaded;
        } catch (const CArchiveException &) {
            ++failed;
        }
        // Any other exception, a crash or a hang fails the test (and the sanitizers watch).
    };
    for (int round = 0; round < 20; ++round) {
        CArchive out;
        const auto tree = randomTree(rng, 0);
        out.WriteObject(tree.get());
        const std::string good = out.Data();
        // Prefixes at about 200 evenly spaced cut points, starting with the empty one.
        for (size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 200)
            attempt(good.substr(0, cut));
        for (int m = 0; m < 200; ++m) {
            std::string bad = good;
            // Each mutation overwrites 1 to 4 random bytes of a good archive.
            for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k)
                bad[rng() % bad.size()] = static_cast<char>(rng());
            attempt(bad);
        }
    }
    // Random bytes made of the tokens that matter.
    const std::string tokens[] = {bytes({0xFF, 0xFF}), bytes({0xFF, 0x7F}), bytes({0x01, 0x80}), bytes({0x02, 0x00}),
                                  "CTestNode", "CTestItem", bytes({9, 0}), bytes({1, 0}), bytes({0xFF}), bytes({0})};
    for (int i = 0; i < 3000; ++i) {
        std::string data;
        const int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k)
            data += rng() % 3 ? tokens[rng() % std::size(tokens)] : std::string(1, static_cast<char>(rng()));
        attempt(data);
    }
    // Both counters above zero show the inputs reached both outcomes.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

} // namespace

#include "base/ArchiveStructs.h"

namespace {

TEST(ArchiveStructs, PlacementIs44LittleEndianBytes)
{
    WindowPlacement wp;
    wp.showCmd = WindowPlacement::SW_SHOWMAXIMIZED;
    wp.minPosition = {-1, -1};
    wp.normalPosition = {10, 20, 810, 620};
    const std::string raw = EncodePlacement(wp);
    // The record is 44 bytes and starts with its own length 44 as a 32-bit value; showCmd sits at
    // bytes 8 to 11.
    ASSERT_EQ(raw.size(), 44u);
    EXPECT_EQ(raw.substr(0, 12), bytes({44, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    // normalPosition's left edge, 10, sits at offset 28.
    EXPECT_EQ(raw.substr(28, 4), bytes({10, 0, 0, 0}));
    WindowPlacement back;
    EXPECT_TRUE(DecodePlacement(raw, back));
    EXPECT_EQ(back, wp);
    // A record one byte short is refused.
    EXPECT_FALSE(DecodePlacement(raw.substr(1), back));
    ArchiveRect r;
    // DecodeRect refuses a 44-byte placement, while a rect round-trips through EncodeRect.
    EXPECT_FALSE(DecodeRect(raw, r));
    EXPECT_TRUE(DecodeRect(EncodeRect({1, 2, 3, 4}), r));
    EXPECT_EQ(r, (ArchiveRect{1, 2, 3, 4}));
}

} // namespace
