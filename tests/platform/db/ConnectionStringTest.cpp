#include "db/ConnectionString.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

namespace vx::db {
namespace {

TEST(ConnectionString, ParsesKeysCaseBlindWithQuotedValues) {
    const auto cs = ConnectionString::Parse(
        " provider = PostgreSQL ; HOST=db.local;Port=5433;User ID=clerk;"
        "Password=\"semi;colon \"\"q\"\"\";initial catalog='Vantorix_Dev';;");
    EXPECT_EQ(cs.Get("Provider"), "PostgreSQL");
    EXPECT_EQ(cs.Get("host"), "db.local");
    EXPECT_EQ(cs.Get("PORT"), "5433");
    EXPECT_EQ(cs.Get("user id"), "clerk");
    EXPECT_EQ(cs.Get("Password"), "semi;colon \"q\"");
    EXPECT_EQ(cs.Get("Initial Catalog"), "Vantorix_Dev");
    EXPECT_EQ(cs.DatabaseName(), "Vantorix_Dev");
    EXPECT_EQ(cs.Backend(), BackendKind::Postgres);
    EXPECT_EQ(cs.Get("Missing"), "");
    // What ToString writes parses back to the same items.
    EXPECT_EQ(ConnectionString::Parse(cs.ToString()).Items(), cs.Items());
}

TEST(ConnectionString, RejectsMalformedTexts) {
    for (const char* text : {"Provider=SQLite;junk", "Password='open", "=value", "Password='a' b",
                             "Provider=SQLOLEDB.1"}) {
        SCOPED_TRACE(text);
        try {
            ConnectionString::Parse(text).Backend();
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.Category(), ErrorCategory::Connection);
        }
    }
}

struct UrlCase {
    const char* url;
    BackendKind backend;
    std::vector<std::pair<std::string, std::string>> expected;
};

TEST(ConnectionString, ReadsUrls) {
    const std::vector<UrlCase> cases = {
        {"sqlite:/var/lib/vx/Vantorix_Dev.db",
         BackendKind::Sqlite,
         {{"Data Source", "/var/lib/vx/Vantorix_Dev.db"}, {"Initial Catalog", "Vantorix_Dev"}}},
        {"sqlite:demo.sqlite",
         BackendKind::Sqlite,
         {{"Data Source", "demo.sqlite"}, {"Initial Catalog", "demo"}}},
        {"SQLITE:///tmp/a.b.db",
         BackendKind::Sqlite,
         {{"Data Source", "/tmp/a.b.db"}, {"Initial Catalog", "a.b"}}},
        {"postgresql://clerk:p%40ss%3Aw@db.local:5433/hospital",
         BackendKind::Postgres,
         {{"Host", "db.local"},
          {"Port", "5433"},
          {"User ID", "clerk"},
          {"Password", "p@ss:w"},
          {"Initial Catalog", "hospital"}}},
        {"postgres://u@[::1]/d?sslmode=disable",
         BackendKind::Postgres,
         {{"Host", "::1"}, {"User ID", "u"}, {"Initial Catalog", "d"}, {"Port", ""}}},
        {"postgresql://localhost",
         BackendKind::Postgres,
         {{"Host", "localhost"}, {"Initial Catalog", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto cs = ConnectionString::FromText(c.url);
        EXPECT_EQ(cs.Backend(), c.backend);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(cs.Get(key), value) << key;
    }
    EXPECT_THROW(ConnectionString::FromUrl("mysql://x"), DbError);
    EXPECT_THROW(ConnectionString::FromUrl("postgresql://h:port/d"), DbError);
    EXPECT_THROW(ConnectionString::FromUrl("sqlite:"), DbError);
}

TEST(ConnectionString, SqliteNameDefaultsToTheFileStem) {
    EXPECT_EQ(ConnectionString::Parse("Data Source=/x/Vantorix_Dev.db").DatabaseName(),
              "Vantorix_Dev");
    EXPECT_EQ(ConnectionString::Parse("Provider=SQLite;Data Source=/x/a.db;Initial Catalog=b")
                  .DatabaseName(),
              "b");
    EXPECT_EQ(ConnectionString::Parse("Provider=PostgreSQL;Host=h").DatabaseName(), "");
}

TEST(ConnectionString, MaskedHidesPasswordsOnly) {
    const auto cs = ConnectionString::Parse("Provider=PostgreSQL;User ID=sa;PWD=s3;Password=x");
    EXPECT_EQ(cs.Masked(), "Provider=PostgreSQL;User ID=sa;PWD=***;Password=***");
}

TEST(MaskSecrets, MasksPasswordValuesInAnyText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Provider=PostgreSQL;Password=secret;Host=h", "Provider=PostgreSQL;Password=***;Host=h"},
        {"user id=sa;PWD = 'a;b''c' ;x=1", "user id=sa;PWD = '***' ;x=1"},
        {"update USR set NewPassword='abc' where ID=1",
         "update USR set NewPassword='***' where ID=1"},
        {"pwd=top secret\r\nnext line", "pwd=***\r\nnext line"},
        {"Password=\"x\";", "Password=\"***\";"},
        {"where Password == 1", "where Password == 1"},
        {"Password=", "Password="},
        {"no secrets here: pwdx=1", "no secrets here: pwdx=1"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MaskSecrets(text), expected) << text;
}

TEST(MaskSecrets, RecognisesSecretNames) {
    for (const char* name : {"Password", "UserPwd", "NEWPASSWD", "db_password"})
        EXPECT_TRUE(IsSecretName(name)) << name;
    for (const char* name : {"User ID", "IAA01", "Pass"})
        EXPECT_FALSE(IsSecretName(name)) << name;
}

} // namespace
} // namespace vx::db
