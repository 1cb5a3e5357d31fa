// Opening, values in and out, rows affected and transactions, on every backend.
#include "BackendContext.h"

#include "db/NameCase.h"
#include "db/Query.h"

namespace vx::db::testing {
namespace {

using Basics = BackendTest;

// After Close, queries raise DbError. Reopen brings back the same database, shown by the row
// inserted before the close still being counted.
TEST_P(Basics, OpensClosesAndReopens) {
    EXPECT_TRUE(Db().IsOpen());
    EXPECT_FALSE(Db().DatabaseName().empty());
    Exec("create table T (id int primary key)");
    Exec("insert into T values (1)");

    Db().Close();
    EXPECT_FALSE(Db().IsOpen());
    EXPECT_THROW(Scalar("select count(*) from T"), DbError);

    Db().Reopen();
    ASSERT_TRUE(Db().IsOpen());
    EXPECT_EQ(Scalar("select count(*) from T").AsInt(), 1);
}

// The Connection constructor itself throws for bad connection text, so the FAIL line is reached
// only if opening succeeds.
TEST_P(Basics, OpenFailureIsAConnectionError) {
    try {
        Connection bad(Ctx().BadConnectionText());
        FAIL() << "opened " << Ctx().BadConnectionText();
    } catch (const DbError& e) {
        EXPECT_EQ(e.Category(), ErrorCategory::Connection);
        EXPECT_FALSE(e.ServerMessage().empty());
        // rfind(label, 0) == 0 tests that what() starts with the Connection category's label.
        EXPECT_EQ(std::string(e.what()).rfind(CategoryLabel(ErrorCategory::Connection), 0), 0u);
    }
}

// One round-trip case: the SQL column type to create, the value to bind, and the field type,
// declared size and value kind expected back. Size is nonzero only for the varchar columns.
struct RoundTripCase {
    const char* label;
    std::string columnType;
    Variant value;
    FieldType expectedType;
    int expectedSize;
    VariantType expectedValueType;
};

// Each case gets its own table because the column type differs per case. The value goes in as a
// bound parameter and must come back with the expected metadata and a Compare result of 0.
TEST_P(Basics, ValuesRoundTripThroughParametersWithTheirColumnTypes) {
    // Prefixed with "长", this makes a text longer than any varchar here, stored in a text column
    // that must report Memo.
    const std::string longText(3000, 'x');
    const std::string chinese = "医保结算 'quoted' \"double\" \\ back";
    const std::vector<RoundTripCase> cases = {
        {"varchar", "varchar(20)", Variant("中文'引号"), FieldType::String, 20, VariantType::Text},
        {"chinese text", "varchar(60)", Variant(chinese), FieldType::String, 60, VariantType::Text},
        {"memo", "text", Variant("长" + longText), FieldType::Memo, 0, VariantType::Text},
        {"int", "int", Variant(-123456), FieldType::Integer, 0, VariantType::Int},
        {"smallint", "smallint", Variant(-7), FieldType::SmallInt, 0, VariantType::Int},
        {"bigint", "bigint", Variant(std::int64_t(9007199254740993)), FieldType::LargeInt, 0,
         VariantType::Int64},
        {"currency", "decimal(18,4)", Variant(*Currency::Parse("12345678901.2345")),
         FieldType::Currency, 0, VariantType::Currency},
        {"negative currency", "decimal(18,4)", Variant(*Currency::Parse("-0.0001")),
         FieldType::Currency, 0, VariantType::Currency},
        {"float", "float", Variant(0.1), FieldType::Float, 0, VariantType::Double},
        {"date-time", Ctx().DateTimeType(),
         Variant(DateTime::FromParts(2024, 2, 29, 13, 45, 10, 250)), FieldType::DateTime, 0,
         VariantType::DateTime},
        {"date", "date", Variant(DateTime::FromParts(2023, 12, 31)), FieldType::Date, 0,
         VariantType::DateTime},
        {"bool true", Ctx().BoolType(), Variant(true), FieldType::Boolean, 0, VariantType::Bool},
        {"bool false", Ctx().BoolType(), Variant(false), FieldType::Boolean, 0, VariantType::Bool},
        {"blob", Ctx().BlobType(), Variant(Bytes{0, 1, 2, 0x7f, 0x80, 0xff, 0}), FieldType::Blob, 0,
         VariantType::Bytes},
        {"empty blob", Ctx().BlobType(), Variant(Bytes{}), FieldType::Blob, 0, VariantType::Bytes},
        {"null", "varchar(10)", Variant(), FieldType::String, 10, VariantType::Null},
    };
    // id numbers both the table and its single row.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++id;
        const std::string table = "RT" + std::to_string(id);
        Exec("create table " + table + " (id int primary key, v " + c.columnType + ")");
        Query insert(Db());
        insert.SetText("insert into " + table + " (id, v) values (:id, :v)");
        insert.SetParam("id", id).SetParam("v", c.value);
        EXPECT_EQ(insert.ExecSQL(), 1);

        Query select(Db());
        select.SetText("select v from " + table + " where id = :id");
        select.SetParam("id", id);
        select.Open();
        ASSERT_EQ(select.ColumnCount(), 1);
        EXPECT_EQ(select.Column(0).type, c.expectedType);
        EXPECT_EQ(select.Column(0).size, c.expectedSize);
        ASSERT_TRUE(select.Next());
        const Variant back = select.Value(0);
        EXPECT_EQ(back.Type(), c.expectedValueType);
        // Compare matches values across numeric kinds, so a value returned as the wrong kind would
        // still pass here. The kind check above it is what catches that.
        EXPECT_EQ(back.Compare(c.value), 0) << back.AsText() << " != " << c.value.AsText();
        EXPECT_FALSE(select.Next());
    }
}

TEST_P(Basics, MoneyStaysExactInSumsAndComparisons) {
    Exec("create table M (id int primary key, amount decimal(18,4))");
    Query insert(Db());
    insert.SetText("insert into M values (:id, :amount)");
    for (const auto& [id, text] : {std::pair{1, "0.1"}, {2, "0.2"}, {3, "1234567.0001"}}) {
        insert.SetParam("id", id).SetParam("amount", *Currency::Parse(text));
        insert.ExecSQL();
    }
    EXPECT_EQ(Scalar("select sum(amount) from M where id < 3").AsCurrency(),
              *Currency::Parse("0.3"));
    EXPECT_EQ(Scalar("select sum(amount) from M").AsCurrency(), *Currency::Parse("1234567.3001"));

    Query find(Db());
    find.SetText("select id from M where amount = :amount");
    // The bound currency must equal the stored decimal exactly for the where clause to find row 2.
    find.SetParam("amount", *Currency::Parse("0.2"));
    find.Open();
    ASSERT_TRUE(find.Next());
    EXPECT_EQ(find.Value(0).AsInt(), 2);
    // A literal written into the text finds the same row as the bound value.
    EXPECT_EQ(Scalar("select id from M where amount = 1234567.0001").AsInt(), 3);
}

// :Id and :ID are one parameter, so Parameters holds a single entry used twice. Declaring it
// Integer makes the text "1" bind as the number 1, so ids 1 and 2 are selected.
TEST_P(Basics, ParametersAreCaseBlindReusedAndConvertedToTheirType) {
    Exec("create table P (id int primary key, name varchar(20))");
    Exec("insert into P values (1, 'a'); insert into P values (2, 'b'); "
         "insert into P values (3, 'c')");
    Query query(Db());
    query.SetText("select name from P where id = :Id or id = :ID + 1 order by id");
    ASSERT_EQ(query.Parameters().size(), 1u);
    query.Param("id").type = FieldType::Integer;
    query.Param("id").value = Variant("1"); // text converted to the declared integer
    query.Open();
    std::vector<std::string> names;
    while (query.Next())
        names.push_back(query.Value("NAME").AsText());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(query.Value("missing"), VxError);
}

// Execute adds up the rows changed by every statement in its text, so three inserts give 3. A
// select, a delete matching nothing and a create table each give 0.
TEST_P(Basics, ExecSqlCountsChangedRows) {
    Exec("create table R (id int primary key, v int)");
    EXPECT_EQ(Db().Execute("insert into R values (1, 0); insert into R values (2, 0); "
                           "insert into R values (3, 0)"),
              3);
    Query query(Db());
    query.SetText("update R set v = :v where id > :id");
    query.SetParam("v", 5).SetParam("id", 1);
    EXPECT_EQ(query.ExecSQL(), 2);
    EXPECT_EQ(Db().Execute("delete from R where id = 99"), 0);
    EXPECT_EQ(Db().Execute("select * from R"), 0);
    EXPECT_EQ(Db().Execute("create table R2 (id int)"), 0);
}

// The first rows of x are null, yet the column reports Integer, all three rows come back, and the
// nulls print as empty text.
TEST_P(Basics, ExpressionColumnsTakeTheTypeOfTheirFirstValueWithoutLosingRows) {
    Exec("create table E (id int primary key)");
    Exec("insert into E values (1); insert into E values (2); insert into E values (3)");
    Query query(Db(), false);
    query.SetText("select case when id < 3 then null else id * 2 end as x, "
                  "id + 0 as y from E order by id");
    query.Open();
    EXPECT_EQ(query.Column(0).name, "x");
    EXPECT_EQ(query.Column(0).type, FieldType::Integer);
    std::vector<std::string> seen;
    while (query.Next())
        seen.push_back(query.Value(0).AsText() + "/" + query.Value(1).AsText());
    EXPECT_EQ(seen, (std::vector<std::string>{"/1", "/2", "6/3"}));

    // Setting new text on an open Query and opening it again replaces the result. A column that is
    // null in every row still yields every row.
    query.SetText("select null as empty_value from E");
    query.Open();
    int rows = 0;
    while (query.Next()) {
        EXPECT_TRUE(query.Value(0).IsNull());
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

// Only one transaction may be open at a time. A second Begin, or a Commit with none open, raises
// DbError.
TEST_P(Basics, TransactionsCommitAndRollBack) {
    Exec("create table X (id int primary key)");
    Db().BeginTransaction();
    EXPECT_TRUE(Db().InTransaction());
    Exec("insert into X values (1)");
    EXPECT_THROW(Db().BeginTransaction(), DbError);
    Db().Rollback();
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Scalar("select count(*) from X").AsInt(), 0);

    Db().BeginTransaction();
    Exec("insert into X values (2)");
    Db().Commit();
    EXPECT_EQ(Scalar("select count(*) from X").AsInt(), 1);
    EXPECT_THROW(Db().Commit(), DbError);
}

// Transaction rolls back when it leaves scope without Commit, including when an exception unwinds
// through it.
TEST_P(Basics, TransactionGuardRollsBackUnlessCommitted) {
    Exec("create table G (id int primary key)");
    {
        Transaction tx(Db());
        Exec("insert into G values (1)");
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Scalar("select count(*) from G").AsInt(), 0);
    {
        Transaction tx(Db());
        Exec("insert into G values (2)");
        tx.Commit();
    }
    EXPECT_EQ(Scalar("select count(*) from G").AsInt(), 1);
    try {
        Transaction tx(Db());
        Exec("insert into G values (3)");
        throw std::runtime_error("failure half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Scalar("select count(*) from G").AsInt(), 1);
}

// A rollback sent as SQL text ends the transaction that BeginTransaction started, and
// InTransaction reflects it. Sent again with no transaction open, the guarded statement does
// nothing and raises nothing.
TEST_P(Basics, TranCountRollbackStatementRollsBackOnlyAnOpenTransaction) {
    Exec("create table Y (id int primary key)");
    Db().BeginTransaction();
    Exec("insert into Y values (1)");
    Exec("IF @@TRANCOUNT>0 ROLLBACK TRAN");
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Scalar("select count(*) from Y").AsInt(), 0);
    EXPECT_NO_THROW(Exec("if @@trancount > 0 rollback transaction"));
}

// Table and column lookups ignore case and accept a dbo. prefix on the table name.
TEST_P(Basics, CatalogueChecksAreCaseBlind) {
    Exec("create table IAA1 (IAA01 int primary key, IAA03 varchar(64))");
    struct Case {
        const char* table;
        const char* column;
        bool table_exists;
        bool column_exists;
    };
    for (const auto& c : std::vector<Case>{{"IAA1", "IAA03", true, true},
                                           {"iaa1", "iaa01", true, true},
                                           {"dbo.IAA1", "IAA01", true, true},
                                           {"IAA1", "IAA99", true, false},
                                           {"IAB1", "IAA01", false, false}}) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(Db().HasTable(c.table), c.table_exists);
        EXPECT_EQ(Db().HasColumn(c.table, c.column), c.column_exists);
    }
}

// Columns keep the spelling of the select text or its alias.
TEST_P(Basics, ColumnNamesKeepTheSpellingOfTheText) {
    Exec("create table IAB9 (IAB01 int primary key, IAB03 varchar(64))");
    Exec("insert into IAB9 values (1, 'x')");
    const auto names = [this](const std::string& statement) {
        Query query(Db(), false);
        query.SetText(statement);
        query.Open();
        std::vector<std::string> result;
        for (int i = 0; i < query.ColumnCount(); ++i)
            result.push_back(query.Column(i).name);
        return result;
    };
    EXPECT_EQ(names("select IAB01, iab03 as Name from IAB9"),
              (std::vector<std::string>{"IAB01", "Name"}));
    // With "select *" the text holds no spelling, so the registered spellings IAB01 and IAB03 are
    // reported.
    RegisterNameSpellings({"IAB01", "IAB03"});
    EXPECT_EQ(names("select * from iab9"), (std::vector<std::string>{"IAB01", "IAB03"}));
}

// SetConnection closes the query. Opening it again runs the same text on the new connection.
TEST_P(Basics, QueryMovesBetweenConnections) {
    Exec("create table C (id int primary key)");
    Exec("insert into C values (7)");
    Connection readOnly(ConnectionText(), OpenOptions{true});
    Query query(Db());
    query.SetText("select id from C --UseSlave");
    query.Open();
    ASSERT_TRUE(query.Next());
    query.SetConnection(readOnly);
    EXPECT_FALSE(query.IsOpen());
    query.Open();
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Value(0).AsInt(), 7);
    // GetConnection returns the connection last set, checked by address.
    EXPECT_EQ(&query.GetConnection(), &readOnly);
}

// Every test runs once per backend in AllBackends and is named by BackendName. An unavailable
// backend is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, Basics, ::testing::ValuesIn(AllBackends()), BackendName);

} // namespace
} // namespace vx::db::testing
