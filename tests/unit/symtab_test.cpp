// The symbol table: initial contents, lookups, the report and the full table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/symtab.h"
#include "gram.tab.hh"
#include "parser/parser.h"

namespace {

// Checks the driver's global symbol table against fixed positions, values and report text. The
// fixture calls symtab_init() before each of its tests, so an entry added by one test cannot shift
// the places the next one expects. Tests then add or change entries through symlook() and look at
// them directly, through config(), or in the file print_symbols() writes. That file goes into the
// current directory, so the fixture moves the process into a temporary one. The full-table test
// stands outside the fixture and does its own symtab_init().
class Symtab : public testing::Test {
protected:
    void SetUp() override
    {
        symtab_init();
        project_name = "unit";
        // The process id in the name keeps test processes running side by side out of each other's
        // directories.
        dir =
            std::filesystem::temp_directory_path() / (std::string("symtab_test_") + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // Leave the directory before deleting it; otherwise the process would be left without a
        // valid current directory and the next SetUp() could not read it.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    // Writes the report for the table as it stands and returns the file's bytes; binary mode
    // avoids newline translation. Add entries before calling it.
    std::string report()
    {
        EXPECT_EQ(print_symbols("unit"), 0);
        std::ifstream in("unit_symbols.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir, old;
};

TEST_F(Symtab, InitialEntriesInTableOrder)
{
    // Places are sampled at the ends of each run of entries. Branch conditions have value place -
    // 25: BR0 at 27 gives 2, BR31 at 58 gives 33.
    struct {
        int place;
        const char *name;
        int32_t value, type;
    } expected[] = {
        {0, "__system_width", 10, SYSTEM_SYMBOL},
        {26, "__opcode_branch_default_pass", 0, SYSTEM_SYMBOL},
        {27, "BR0", 2, BRANCH_CONDITION},
        {58, "BR31", 33, BRANCH_CONDITION},
        {59, "__opcode_addgen_width", 3, SYSTEM_SYMBOL},
        {69, "__iram_slave_data_width", 32, SYSTEM_SYMBOL},
        {70, "__top_module_name", 0, PROJECT_NAME},
        {71, "continue", CONTINUE, RESERVED_WORD},
        {72, "default", DEFAULT, RESERVED_WORD},
        {90, "else", ELSE, RESERVED_WORD},
        {91, "__END__PREINITIALIZED", 0, UNINITIALIZED},
    };
    for (auto &e : expected) {
        EXPECT_STREQ(symtab[e.place].name, e.name);
        EXPECT_EQ(symtab[e.place].value, e.value) << e.name;
        EXPECT_EQ(symtab[e.place].type, e.type) << e.name;
    }
    // The initial entries fill places 0 to 91, so 92 is the first free one, marked by a null name.
    EXPECT_EQ(symtab[92].name, nullptr);
    EXPECT_EQ(config(Cfg::opcode_data_width), 10);
    EXPECT_EQ(config(Cfg::n_8bit_ram_chunks), 4);
    EXPECT_STREQ(config_entry(Cfg::opcode_addgen_wait).name, "__opcode_addgen_wait");
}

TEST_F(Symtab, LookupFindsOrEntersExactNames)
{
    SymbolEntry *upper = symlook("CREG");
    SymbolEntry *lower = symlook("creg");
    EXPECT_NE(upper, lower);
    SymbolEntry *fresh = symlook("fresh_name");
    // Landing at 92 also shows that the CREG and creg lookups added nothing: both names were
    // already in the table.
    EXPECT_EQ(fresh, &symtab[92]);
    EXPECT_EQ(fresh->value, 0);
    EXPECT_EQ(fresh->type, UNINITIALIZED);
    EXPECT_EQ(symlook(std::string("fresh_name")), fresh);
    EXPECT_EQ(symlook("fresh_name2"), &symtab[93]);
}

TEST_F(Symtab, ConfigurationIsReadLive)
{
    // The system width starts as 10, so reading 20 shows that config() takes the value from the
    // table at the time of the call.
    symlook("__system_width")->value = 20;
    EXPECT_EQ(config(Cfg::system_width), 20);
}

TEST_F(Symtab, ReportListsEveryEntryButTheProjectKind)
{
    symlook("label_a")->type = ADR_LABEL;
    symlook("label_a")->value = 0x1f;
    SymbolEntry *var = symlook("neg");
    var->type = INITIALIZED_VARIABLE;
    var->value = -2;
    symlook("my_project")->type = PROJECT_NAME;
    symlook("never_set");

    std::string text = report();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // report begins with the heading.
    EXPECT_EQ(text.rfind("\nSymbol Name                     \t Value          \t Type\n", 0), 0u);
    EXPECT_NE(text.find("\n__system_width                  \t 0xa               \t SYSTEM_SYMBOL"),
              std::string::npos);
    EXPECT_NE(text.find("\nBR0                             \t 0x2               \t BRANCH_CONDITION"),
              std::string::npos);
    // 0x11b is the token code of DEFAULT written out, so renumbering the grammar's tokens changes
    // this line.
    EXPECT_NE(text.find("\ndefault                         \t 0x11b             \t RESERVED WORDS"),
              std::string::npos);
    EXPECT_NE(
        text.find("\n__END__PREINITIALIZED           \t 0x0               \t ** UNINITIALIZED VARIABLE **"),
        std::string::npos);
    EXPECT_NE(text.find("\nlabel_a                         \t 0x1f              \t LABEL"),
              std::string::npos);
    // Values print as unsigned 32-bit hex, so -2 becomes 0xfffffffe.
    EXPECT_NE(text.find("\nneg                             \t 0xfffffffe        \t INITIALIZED VARIABLE"),
              std::string::npos);
    EXPECT_NE(
        text.find("\nnever_set                       \t 0x0               \t ** UNINITIALIZED VARIABLE **"),
        std::string::npos);
    EXPECT_EQ(text.find("__top_module_name"), std::string::npos);
    EXPECT_EQ(text.find("my_project"), std::string::npos);

    int lines = 0;
    for (size_t at = text.find("\t 0x"); at != std::string::npos; at = text.find("\t 0x", at + 1))
        lines++;
    // Of 92 initial entries one is of the project kind, leaving 91; of the four added, my_project
    // is left out, leaving 3. The total below still counts both: 92 + 4 = 96.
    EXPECT_EQ(lines, 91 + 3);
    EXPECT_NE(text.find("\n\nEnd of file.  Total symbols = 96\n\n"), std::string::npos);
}

TEST_F(Symtab, LongNamesAreWrittenWhole)
{
    // Forty characters overrun the 32-character name column, so the tab follows the name with no
    // padding.
    std::string name(40, 'n');
    symlook(name)->type = INITIALIZED_VARIABLE;
    EXPECT_NE(report().find(std::string("\n") + name + "\t 0x0               \t INITIALIZED VARIABLE"),
              std::string::npos);
}

TEST_F(Symtab, ReportFileThatCannotBeOpened)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_symbols("no_such_dir/unit"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n ERROR: Could not open file to write symbols\n");
}

TEST(SymtabFull, ExistingNamesStillFoundNewNameEndsTheRun)
{
    symtab_init();
    char name[16];
    // Each name carries its own index, so n100 must sit at place 100. The buffer is overwritten on
    // every pass, so finding n100 afterwards relies on the table holding its own copy of the text.
    for (int i = SYMTAB_INITIAL; i < SYMTAB_SIZE; i++)
        symlook(std::string_view(name, std::snprintf(name, sizeof name, "n%d", i)));
    EXPECT_EQ(symlook("n100"), &symtab[100]);
    // The exit happens in a child process, so the test run itself survives it.
    EXPECT_EXIT(symlook("one_too_many"), testing::ExitedWithCode(1), "");
}

// The action the driver hands over at symtab_init is what a full table does.
TEST(SymtabFull, NewNameTakesTheActionGivenAtInit)
{
    symtab_init([] {
        std::fputs("the action ran\n", stderr);
        std::exit(3);
    });
    char name[16];
    for (int i = SYMTAB_INITIAL; i < SYMTAB_SIZE; i++)
        symlook(std::string_view(name, std::snprintf(name, sizeof name, "n%d", i)));
    EXPECT_EXIT(symlook("one_too_many"), testing::ExitedWithCode(3), "the action ran");
    symtab_init();
}

} // namespace
