/*
 * Pins down how settings in INI form are read, listed and written. The same rules are reached
 * through free functions on a path, through functions on a text, through cIniFile on a file or in
 * memory, and through a section found once, and the tests compare these ways with each other. A
 * write is checked by the exact bytes it leaves, because everything outside the changed line has
 * to survive. Failed writes are provoked as well, to show that the old file stays whole.
 */
#include "foundation/inifile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "support/temp_folder.h"

namespace orv {
namespace {

using namespace std::string_literals;

// Gives each test an empty folder and one settings path in it, so no file exists until the test
// writes one.
class IniFileTest : public ::testing::Test {
 protected:
  test::TempFolder dir;
  std::string Path() const { return dir.File("OrvReceiver.INI"); }
  // Reads through the file and through the same text held in memory: both
  // follow the same rules.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& def = "DEF") {
    // The direct read from disk is the yardstick, and its value is returned. With no file, the
    // expected value comes from an empty text instead, which ties the rule for a missing file to
    // the one for empty content.
    const std::string fromFile = ReadIniString(section, key, def, Path());
    std::string content;
    if (std::filesystem::exists(Path())) content = dir.Read("OrvReceiver.INI");
    const std::string expected = std::filesystem::exists(Path())
                                     ? fromFile
                                     : ReadIniStringFromContent("", section, key, def);
    const cIniFile inMemory = cIniFile::InMemory(content);
    EXPECT_EQ(inMemory.ReadIniString(section, key, def), expected) << section << "/" << key;
    // A section found once reads its keys by the same rules.
    EXPECT_EQ(inMemory.Section(section).ReadIniString(key, def), expected) << section << "/" << key;
    EXPECT_EQ(cIniFile(Path()).Section(section).ReadIniString(key, def), fromFile)
        << section << "/" << key;
    // So does the file read once into memory (a missing one as empty).
    EXPECT_EQ(cIniFile(Path()).Snapshot().ReadIniString(section, key, def), expected)
        << section << "/" << key;
    return fromFile;
  }
};

// Blanks around key and value are dropped, then one matching pair of single or double quotes,
// which is how "  in quotes " keeps its blanks. A lone quote stays. The value starts after the
// first "=", so Eq gives "a=b", and the first of two equal keys wins. A line without "=" is a key
// with an empty value, not a missing one, so the default is not used.
TEST_F(IniFileTest, ReadsWithThePlatformsRules) {
  dir.Write("OrvReceiver.INI",
            "; a comment=not a key\r\n"
            "[General]\r\n"
            "Language=046\r\n"
            "  Spaced  =   padded value  \r\n"
            "Quoted=\"  in quotes \"\r\n"
            "Single='x'\r\n"
            "Half=\"open\r\n"
            "Empty=\r\n"
            "Eq=a=b\r\n"
            "Dup=first\r\n"
            "Dup=second\r\n"
            "NoEquals\r\n"
            "FirstPartXMiddle_LastPart=x\r\n"
            "FirstPartYMiddle_LastPart=y\r\n"
            "[ Other ]\r\n"
            "Key=other\r\n"
            "[general]\r\n"
            "Late=ignored\r\n"
            "Language=999\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"General", "Language", "046"},
      {"GENERAL", "language", "046"},
      {"General", "Spaced", "padded value"},
      {"General", "Quoted", "  in quotes "},
      {"General", "Single", "x"},
      {"General", "Half", "\"open"},
      {"General", "Empty", ""},
      {"General", "Eq", "a=b"},
      {"General", "Dup", "first"},
      {"General", "NoEquals", ""},
      // Long names alike at both ends, told apart by their middle.
      {"General", "firstpartxmiddle_lastpart", "x"},
      {"General", "FIRSTPARTYMIDDLE_LASTPART", "y"},
      {"General", "FirstPartZMiddle_LastPart", "DEF"},
      {"General", "Missing", "DEF"},
      {"General", "; a comment", "DEF"},
      {"Other", "Key", "other"},
      {"General", "Late", "DEF"},  // only the first section of a name counts
      {"Nowhere", "Key", "DEF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileGivesDefault) {
  EXPECT_EQ(Read("General", "Language", ""), "");
  EXPECT_EQ(Read("General", "Port", "12411"), "12411");
}

TEST_F(IniFileTest, LinesMayEndWithLfOrCrAndOddLinesAreHarmless) {
  // The s suffix keeps the text going past its zero byte. A lone CR ends "A=1", so the header
  // after it is seen, and the stray "=", "[" and "]" lines must not disturb the lookups.
  dir.Write("OrvReceiver.INI", "[General\nA=1\r[TCPIP]\nPort=7\n=\n[\n]\n\0\n[TCPIP]x\nB=2"s);
  EXPECT_EQ(Read("General", "A"), "1");  // "[General" without "]" still names the section
  EXPECT_EQ(Read("TCPIP", "Port"), "7");
}

// The three mark bytes are skipped when looking for the header but kept when writing. The listing
// gives 8: seven letters of "General" and the closing zero.
TEST_F(IniFileTest, AByteOrderMarkDoesNotHideTheFirstSection) {
  dir.Write("OrvReceiver.INI", "\xEF\xBB\xBF[General]\r\nLanguage=046\r\n");
  EXPECT_EQ(Read("General", "Language"), "046");
  std::string buffer;
  EXPECT_EQ(ReadIniSection("", buffer, 100, Path()), 8);
  WriteIniString("General", "Language", "044", Path());
  EXPECT_EQ(dir.Read("OrvReceiver.INI"), "\xEF\xBB\xBF[General]\r\nLanguage=044\r\n");
}

// The limit holds for the default too: 3000 characters passed in come back as 2047.
TEST_F(IniFileTest, ValuesAreCutTo2047Characters) {
  dir.Write("OrvReceiver.INI", "[General]\r\nLong=" + std::string(5000, 'x') + "\r\n");
  EXPECT_EQ(Read("General", "Long").size(), 2047u);
  EXPECT_EQ(Read("General", "Other", std::string(3000, 'd')).size(), 2047u);
}

// Section and key are found in any case, but the line is written anew with the key as the caller
// spells it and without blanks around "=". Its CR LF stays, as do the bare LF ends further down.
TEST_F(IniFileTest, WriteChangesOnlyItsOwnLine) {
  const std::string before =
      "; first settings\r\n"
      "[General]\r\n"
      "Language = 044 \r\n"
      "Object=Plant \"A\"\r\n"
      "\r\n"
      "[TCPIP]\n"
      "Port=12411\n";
  dir.Write("OrvReceiver.INI", before);
  WriteIniString("general", "LANGUAGE", "046", Path());
  EXPECT_EQ(dir.Read("OrvReceiver.INI"),
            "; first settings\r\n"
            "[General]\r\n"
            "LANGUAGE=046\r\n"
            "Object=Plant \"A\"\r\n"
            "\r\n"
            "[TCPIP]\n"
            "Port=12411\n");
  EXPECT_EQ(Read("General", "Language"), "046");
}

// Every line keeps the bytes that ended it, whichever they were.
TEST(IniContentTest, WriteKeepsEveryLineEnd) {
  // A replaced line keeps its own ending, or none if it was the last and had none. An added line
  // ends with CR LF whatever the rest of the text uses, and an unfinished line before it is closed
  // with CR LF first: "A=1" followed by a new B gives "A=1", CR LF, "B=9", CR LF.
  const struct {
    const char* before;
    const char* key;
    const char* after;
  } cases[] = {
      {"[General]\rA=1\rB=2", "A", "[General]\rA=9\rB=2"},
      {"[General]\n\rA=1\n", "A", "[General]\n\rA=9\n"},
      {"[General]\r\n\r\nA=1\r", "A", "[General]\r\n\r\nA=9\r"},
      {"x\r\r\n[General]\r\nA=1", "A", "x\r\r\n[General]\r\nA=9"},
      {"[General]\rA=1", "B", "[General]\rA=1\r\nB=9\r\n"},
      {"\n\n", "A", "\n\n[General]\r\nA=9\r\n"},
      {"", "A", "[General]\r\nA=9\r\n"},
      {"x", "A", "x\r\n[General]\r\nA=9\r\n"},
      {"[General]", "A", "[General]\r\nA=9\r\n"},
      {"[General]\n", "A", "[General]\nA=9\r\n"},
      {"\xEF\xBB\xBF[General]\nB=1", "A", "\xEF\xBB\xBF[General]\nB=1\r\nA=9\r\n"},
      {"\xEF\xBB\xBFx\n", "A", "\xEF\xBB\xBFx\n[General]\r\nA=9\r\n"},
      // After the section's last non-empty line, before the blank ones.
      {"[General]\nB=1\n\n;c\n\n[X]\nA=1\n", "A", "[General]\nB=1\n\n;c\nA=9\r\n\n[X]\nA=1\n"},
      // Only the first section of the name counts.
      {"[General]\nB=1\n[general]\nA=1\n", "A", "[General]\nB=1\nA=9\r\n[general]\nA=1\n"},
      {"[X]\nA=1\n[ General ]\r\n A = 1 \r\n", "A", "[X]\nA=1\n[ General ]\r\nA=9\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteIniStringToContent(c.before, "General", c.key, "9"), c.after) << c.before;
  }
}

// A header is a line whose first non-blank byte is "[", wherever the lines
// around it end; a "[" further into a line starts no section.
TEST(IniContentTest, HeadersAreTheLinesStartingWithABracket) {
  // The name runs from the first "[" to the next "]", or to the line's end if there is none, and
  // is then trimmed. So "[ [A]" names a section "[A", and its k=0 is not taken for a key of A.
  const struct {
    const char* text;
    const char* names;     // the listing, "|" between the names
    const char* valueOfK;  // k in [A]
  } cases[] = {
      {"x=[A]\r\n[A]\r\nk=1", "A", "1"},
      {" \t[A]\rk=2\r[B]\rk=0", "A|B", "2"},
      {"a[b\r\n  [A] \r\nk=3", "A", "3"},
      {"[B]\nk=[A]\n[A]x\nk=4\n[ [A]\nk=0", "B|A|[A", "4"},
      {"[A\rk=5", "A", "5"},
      {"k=0\n\n[A]\n\n\r\nk=6\n\n[B]", "A|B", "6"},
      {"[A]\n;[B]\nk=7\nx [C]\n", "A", "7"},
      {"[B]\n[A]", "B|A", "d"},
  };
  for (const auto& c : cases) {
    std::string names;
    const int32_t stored = ReadIniSectionFromContent(c.text, "", names, 1000);
    // Each name in the listing is closed by a zero byte, the last one too, hence the extra "|" in
    // the expected text. The returned count includes those zeros.
    std::replace(names.begin(), names.end(), '\0', '|');
    EXPECT_EQ(names, std::string(c.names) + "|") << c.text;
    EXPECT_EQ(stored, static_cast<int32_t>(names.size())) << c.text;
    // The lookup uses the other case for both names on purpose.
    EXPECT_EQ(ReadIniStringFromContent(c.text, "a", "K", "d"), c.valueOfK) << c.text;
    EXPECT_EQ(cIniFile::InMemory(c.text).ReadIniString("A", "k", "d"), c.valueOfK) << c.text;
    // A write to [A] lands in it, and reads back from the new text.
    const std::string written = WriteIniStringToContent(c.text, "A", "k", "w");
    EXPECT_EQ(ReadIniStringFromContent(written, "A", "k", "d"), "w") << c.text;
    // Whatever k gave in B before the write must still come out, which shows that the new line did
    // not slip into the neighbouring section.
    EXPECT_EQ(ReadIniStringFromContent(written, "B", "k", "d"),
              ReadIniStringFromContent(c.text, "B", "k", "d"))
        << c.text;
  }
}

// The first key goes after A=1 and before the blank line that sets the sections apart. Adding
// ColumnWidth first closes the unfinished "Port=1" line, and SocketMode then still lands under
// TCPIP although that is no longer the last section.
TEST_F(IniFileTest, WriteAddsKeyAtTheEndOfItsSectionAndSectionsAtTheEnd) {
  dir.Write("OrvReceiver.INI", "[General]\r\nA=1\r\n\r\n[TCPIP]\r\nPort=1");
  WriteIniString("General", "CountryFilter", "Sweden", Path());
  WriteIniString("ColumnWidth", "Object", "120", Path());
  WriteIniString("TCPIP", "SocketMode", "1", Path());
  EXPECT_EQ(dir.Read("OrvReceiver.INI"),
            "[General]\r\nA=1\r\nCountryFilter=Sweden\r\n\r\n[TCPIP]\r\nPort=1\r\nSocketMode=1\r\n"
            "[ColumnWidth]\r\nObject=120\r\n");
}

TEST_F(IniFileTest, WriteCreatesTheFile) {
  WriteIniString("General", "Language", "044", Path());
  EXPECT_EQ(dir.Read("OrvReceiver.INI"), "[General]\r\nLanguage=044\r\n");
}

// CR and LF each turn into a blank, so every pair leaves two. Otherwise a value could open a
// section of its own and set keys there.
TEST_F(IniFileTest, AWrittenValueCannotAddLines) {
  WriteIniString("General", "CountryFilter", "x\r\n[TCPIP]\r\nSocketMode=1", Path());
  EXPECT_EQ(Read("TCPIP", "SocketMode"), "DEF");
  EXPECT_EQ(Read("General", "CountryFilter"), "x  [TCPIP]  SocketMode=1");
}

// Missing folders are not created for the sake of a write.
TEST_F(IniFileTest, WriteToAnUnwritablePlaceIsIgnored) {
  WriteIniString("General", "A", "1", dir.File("no/such/folder/x.ini"));
  EXPECT_FALSE(dir.Exists("no"));
}

// When the temporary copy cannot be written whole the file stays exactly as
// it was: it is never rewritten in place, where a full disk would cut it.
// A limit on file sizes stands for the full disk (it holds for root too).
TEST_F(IniFileTest, AFailedWriteLeavesTheFileUntouchedAndIsReportedOnce) {
  // These are 46 bytes, more than the 32 allowed below, so a complete copy cannot be written while
  // the limit holds.
  const std::string original = "[General]\r\nLanguage=046\r\n[TCPIP]\r\nPort=12411\r\n";
  dir.Write("OrvReceiver.INI", original);
  cIniFile ini(Path());
  std::vector<std::string> reports;
  // The reporter belongs to this object, which also remembers whether the current run of failures
  // has been told. That is why the writes below all go through the same ini.
  ini.SetWriteFailureReporter([&](const std::string& p, const std::string& reason) {
    reports.push_back(p + ": " + reason);
  });
  auto writeWithLimit = [&](const char* key, const char* value) {
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    struct rlimit small = old;
    small.rlim_cur = 32;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // code can handle. Limit and handler hold for the whole process, so both are put back before
    // the result is checked.
    const sighandler_t oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = ini.WriteIniString("General", key, value);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return ok;
  };
  EXPECT_FALSE(writeWithLimit("Language", "044"));
  EXPECT_FALSE(writeWithLimit("Columns", "1"));
  EXPECT_EQ(dir.Read("OrvReceiver.INI"), original);
  // The half-written temporary has to be removed as well.
  EXPECT_FALSE(dir.Exists("OrvReceiver.INI.tmp~"));
  // Two failures in a row with different keys give a single report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind(Path() + ": ", 0), 0u) << reports[0];
  // A write that succeeds ends the episode; the next failure is told again.
  EXPECT_TRUE(ini.WriteIniString("General", "Language", "044"));
  EXPECT_FALSE(writeWithLimit("Language", "046"));
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(Read("General", "Language"), "044");
}

// Something in the way of the temporary (here a folder) is no reason to
// write the file in place either.
TEST_F(IniFileTest, ATemporaryThatCannotBeMadeLeavesTheFileUntouched) {
  dir.Write("OrvReceiver.INI", "[General]\r\nLanguage=046\r\n");
  // A file below the temporary's name makes that name a folder, and one that is not empty.
  dir.Write("OrvReceiver.INI.tmp~/x", "");
  EXPECT_FALSE(WriteIniString("General", "Language", "044", Path()));
  EXPECT_EQ(Read("General", "Language"), "046");
}

// A temporary planted as a link to another file is not written through.
TEST_F(IniFileTest, APlantedTemporaryLinkIsNotFollowed) {
  dir.Write("outside", "keep");
  dir.Write("OrvReceiver.INI", "[General]\r\n");
  // Opening this name for writing as it is would follow the link and overwrite "outside". The
  // write must still succeed, with the link out of the way.
  std::filesystem::create_symlink(dir.File("outside"), Path() + ".tmp~");
  EXPECT_TRUE(WriteIniString("General", "Language", "044", Path()));
  EXPECT_EQ(dir.Read("outside"), "keep");
  EXPECT_EQ(Read("General", "Language"), "044");
}

TEST_F(IniFileTest, ANewFileGivesNoAccessToOthers) {
  // With the mask at 0, the mode found comes from the writing code alone: 0640 lets the owner read
  // and write, the group read, and others nothing. The mask belongs to the process, so it is
  // restored at once.
  const mode_t old = ::umask(0);
  WriteIniString("General", "Language", "044", Path());
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IniFileTest, ASettingsFileThatCannotBeReadIsNotReplaced) {
  // The name leads to something that is there but reads as no file.
  dir.MakeFolder("elsewhere");
  // Replacing the file by renaming would swap the link itself for a new file. The first check
  // below looks at the link, the second follows it to the folder.
  std::filesystem::create_symlink(dir.File("elsewhere"), Path());
  WriteIniString("General", "Language", "044", Path());
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

// Settings held in memory are indexed once; each write keeps what the
// reads find in step with the new text, and copies keep their own text.
TEST(IniFileInMemoryTest, ReadsFollowEachWrite) {
  cIniFile ini =
      cIniFile::InMemory("[General]\r\nA=1\r\nA=2\r\n[Other]\r\nB=3\r\n[general]\r\nC=4");
  // This copy is taken before any write and must not see the later ones, even if the two share
  // their text at first.
  const cIniFile before = ini;
  struct Step {
    const char* section;
    const char* key;
    const char* value;
    const char* content;
  };
  // The first step changes only the first of two equal keys, so "A=2" stays. In the second, C
  // exists only under the later "[general]", which lookups skip, so a new line is added to the
  // first section and "C=4" is left alone.
  const Step steps[] = {
      {"GENERAL", "a", "5", "[General]\r\na=5\r\nA=2\r\n[Other]\r\nB=3\r\n[general]\r\nC=4"},
      {"general", "C", "6", "[General]\r\na=5\r\nA=2\r\nC=6\r\n[Other]\r\nB=3\r\n[general]\r\nC=4"},
      {"New", "D", "7",
       "[General]\r\na=5\r\nA=2\r\nC=6\r\n[Other]\r\nB=3\r\n[general]\r\nC=4\r\n[New]\r\nD=7\r\n"},
  };
  for (const Step& step : steps) {
    ini.WriteIniString(step.section, step.key, step.value);
    EXPECT_EQ(ini.ReadIniString(step.section, step.key, "DEF"), step.value) << step.key;
    std::string entries;
    // The object's listing is compared with one parsed afresh from the expected text, which would
    // expose positions left over from before the write.
    ini.ReadIniSection(step.section, entries, 4096);
    std::string expected;
    ReadIniSectionFromContent(step.content, step.section, expected, 4096);
    EXPECT_EQ(entries, expected) << step.key;
  }
  std::string names;
  // The names take 8 + 6 + 8 + 4 = 26 bytes with their zeros. Unlike a lookup, the listing shows a
  // repeated section again.
  EXPECT_EQ(ini.ReadIniSection("", names, 4096), 26);
  EXPECT_EQ(names, "General\0Other\0general\0New\0"s);
  EXPECT_EQ(ini.ReadIniString("General", "A", "DEF"), "5");
  EXPECT_EQ(before.ReadIniString("General", "A", "DEF"), "1");
  EXPECT_EQ(before.ReadIniString("General", "C", "DEF"), "DEF");
  EXPECT_EQ(before.ReadIniString("New", "D", "DEF"), "DEF");
}

// A section found in memory keeps reading the text it was found in; one of
// a file reads the file as it is at each read.
TEST_F(IniFileTest, AFoundSectionReadsItsOwnText) {
  cIniFile ini = cIniFile::InMemory("[General]\r\nA=1\r\n[Other]\r\nB=2\r\n");
  const cIniSection general = ini.Section("general");
  // A section that was not found is still a usable object that answers with the default.
  const cIniSection missing = ini.Section("Missing");
  ini.WriteIniString("General", "A", "3");
  EXPECT_EQ(general.ReadIniString("a", "DEF"), "1");
  EXPECT_EQ(general.ReadIniString("B", "DEF"), "DEF");
  EXPECT_EQ(missing.ReadIniString("A", "DEF"), "DEF");
  EXPECT_EQ(ini.Section("General").ReadIniString("A", "DEF"), "3");

  dir.Write("OrvReceiver.INI", "[General]\r\nA=1\r\n");
  // The cIniFile is a temporary and gone after this statement, so the section has to keep by
  // itself what it needs to reach the file.
  const cIniSection fromFile = cIniFile(Path()).Section("General");
  EXPECT_EQ(fromFile.ReadIniString("A", "DEF"), "1");
  dir.Write("OrvReceiver.INI", "[General]\r\nA=2\r\n");
  EXPECT_EQ(fromFile.ReadIniString("A", "DEF"), "2");
}

// A snapshot stands apart from its source, whether that is a file or a text in memory. A new one
// has to be taken to see later writes.
TEST_F(IniFileTest, ASnapshotKeepsTheSettingsAsTheyWere) {
  dir.Write("OrvReceiver.INI", "[General]\r\nA=1\r\n");
  cIniFile file(Path());
  const cIniFile fileThen = file.Snapshot();
  file.WriteIniString("General", "A", "2");
  EXPECT_EQ(fileThen.ReadIniString("General", "A", "DEF"), "1");
  EXPECT_EQ(file.Snapshot().ReadIniString("General", "A", "DEF"), "2");

  cIniFile memory = cIniFile::InMemory("[General]\r\nA=1\r\n");
  const cIniFile memoryThen = memory.Snapshot();
  memory.WriteIniString("General", "A", "2");
  EXPECT_EQ(memoryThen.ReadIniString("General", "A", "DEF"), "1");
  EXPECT_EQ(memory.ReadIniString("General", "A", "DEF"), "2");
}

// Adds listings to the fixture. The count and the buffer are read from disk and compared with the
// same listing taken in memory.
class IniSectionTest : public IniFileTest {
 protected:
  std::string buffer;
  int32_t ReadSection(const std::string& section, int32_t capacity) {
    const int32_t stored = ReadIniSection(section, buffer, capacity, Path());
    if (std::filesystem::exists(Path())) {
      // Starting with old text shows that the listing replaces the buffer and does not append to
      // it.
      std::string inMemory = "left over";
      EXPECT_EQ(cIniFile::InMemory(dir.Read("OrvReceiver.INI"))
                    .ReadIniSection(section, inMemory, capacity),
                stored)
          << section;
      EXPECT_EQ(inMemory, buffer) << section;
    }
    return stored;
  }
};

// Unlike a single key lookup, this hands out the lines with their blanks, each closed by a zero:
// 10 + 1 and 5 + 1 bytes make 17. The second "[Senders]" is not merged in.
TEST_F(IniSectionTest, ReadsEntriesUntrimmedAndSkipsCommentsAndEmptyLines) {
  dir.Write("OrvReceiver.INI",
            "[General]\r\nA=1\r\n[senders]\r\n AS1 = 10 \r\n;comment\r\n\r\nAS2=5\r\n"
            "[Other]\r\nX=1\r\n[Senders]\r\nAS3=1\r\n");
  const std::string expected = " AS1 = 10 \0AS2=5\0"s;
  EXPECT_EQ(ReadSection("Senders", 4096), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(buffer, expected);
}

// Names come out trimmed, and a header without "]" counts to the end of its line.
TEST_F(IniSectionTest, ListsSectionNames) {
  dir.Write("OrvReceiver.INI",
            "[General]\r\nA=1\r\n[CategorySpecificSetting_Fire]\r\n\t[ Indented ] \r\n[x\r\n");
  const std::string expected = "General\0CategorySpecificSetting_Fire\0Indented\0x\0"s;
  EXPECT_EQ(ReadSection("", 8192), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(buffer, expected);
}

// A section's entries are found under every spelling of its header that a
// single key lookup accepts.
TEST_F(IniSectionTest, HeadersFollowTheRulesOfKeyLookups) {
  for (const char* header : {"[Senders]", " [Senders]", "[ Senders ]", "\t[Senders]", "[Senders",
                             "[senders] ; listed"}) {
    SCOPED_TRACE(header);
    dir.Write("OrvReceiver.INI",
              "[General]\r\nA=1\r\n"s + header + "\r\nAS1=10\r\n[Other]\r\nB=2\r\n");
    // Six characters of "AS1=10" and the closing zero.
    EXPECT_EQ(ReadSection("Senders", 4096), 7);
    EXPECT_EQ(buffer, "AS1=10\0"s);
    EXPECT_EQ(Read("Senders", "AS1"), "10");
    EXPECT_EQ(Read("Other", "B"), "2");
  }
}

TEST_F(IniSectionTest, StopsStoringOnceAnEntryDoesNotFit) {
  // With room for 10, "abcd" and its zero take 5. "efghijk" needs 8 more and does not fit. "x"
  // would need only 2, but nothing is stored after the first entry that fails, so the list has no
  // gap in the middle.
  dir.Write("OrvReceiver.INI", "[S]\r\nabcd\r\nefghijk\r\nx\r\n");
  EXPECT_EQ(ReadSection("S", 10), 5);
  EXPECT_EQ(buffer, "abcd\0"s);
}

TEST_F(IniSectionTest, MissingFileOrSectionGivesZero) {
  EXPECT_EQ(ReadSection("S", 100), 0);
  dir.Write("OrvReceiver.INI", "[T]\r\na=1\r\n");
  EXPECT_EQ(ReadSection("S", 100), 0);
  // A capacity of zero or below stores nothing, even for a section that has entries.
  EXPECT_EQ(ReadSection("T", 0), 0);
  EXPECT_EQ(ReadSection("T", -5), 0);
}

}  // namespace
}  // namespace orv
