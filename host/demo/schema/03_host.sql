-- The host's own tables: key counters, settings, users and their rights, the component list.

-- Last key handed out per table and key column (Core_NewID). Names are stored in upper case.
create table Core_KeyCounter (
    TableName varchar(64) not null,
    ColumnName varchar(64) not null,
    LastID integer not null,
    primary key (TableName, ColumnName)
);

-- Database-wide settings; DBVer is the schema version that dbo.Get_SYS_DBVer() answers.
create table Core_Settings (
    SettingName varchar(64) not null primary key,
    SettingValue varchar(255)
);

-- Users of the host. BCE01 ties a login to the staff member whose name goes into records;
-- IsAdmin users hold every right.
create table Core_Users (
    UserID integer not null primary key,
    LoginCode varchar(20) not null,
    UserName varchar(32) not null,
    BCE01 integer references BCE1 (BCE01),
    IsAdmin integer not null default 0,
    ENABL integer not null default 1
);
create unique index Core_Users_LoginCode on Core_Users (LoginCode);

-- Right nodes: a window command of a module (Command set) or a named right such as an
-- action (RightName set).
create table Core_Rights (
    RightID integer not null primary key,
    Module varchar(64) not null,
    Command integer,
    RightName varchar(128),
    Caption varchar(128)
);

create table Core_UserRights (
    UserID integer not null references Core_Users (UserID),
    RightID integer not null references Core_Rights (RightID),
    primary key (UserID, RightID)
);

-- Grid layouts saved by users through the grid configuration service, one per module, form
-- class, grid and user.
create table Core_GridLayouts (
    Module varchar(64) not null,
    FormName varchar(128) not null,
    GridName varchar(128) not null,
    UserID integer not null,
    LayoutXml text not null,
    primary key (Module, FormName, GridName, UserID)
);

-- The host's registry of products, their components (module and driver libraries) and the
-- programs (windows) and program elements (actions with rights) the components bring.
-- ProductID 700 marks insurance drivers; a driver's ShortCode is its institution's code
-- (IAA02). Code of a program element grew from 20 to 64 characters; InternalVer came later.
create table Core_Products (
    ID integer not null primary key,
    Code varchar(20),
    Name varchar(64),
    Version varchar(20),
    InternalVer integer default 0
);

create table Core_Components (
    ID integer not null primary key,
    Code varchar(64),
    ShortCode varchar(20),
    ShortName varchar(64),
    Description varchar(64),
    ProductID integer not null,
    Enabled integer not null default 1,
    xType integer not null default 1,
    Version varchar(20),
    FileName varchar(64),
    CreateDate timestamp,
    UpdateDate timestamp,
    ROWNR integer,
    InternalVer integer default 0
);

create table Core_Programs (
    ID integer not null primary key,
    Caption varchar(64),
    Description varchar(255),
    ProductID integer,
    ComponentID integer,
    Code integer,
    xType integer,
    SetupPath varchar(255),
    ROWNR integer,
    BeginGroup integer default 0,
    Enabled integer default 1,
    ImageIndex integer default -1
);
create index Core_Programs_ComponentID on Core_Programs (ComponentID);

create table Core_ProgramElements (
    ID integer not null primary key,
    ProductID integer,
    ProgramID integer,
    Code varchar(64),
    Name varchar(64),
    Description varchar(255),
    xRowNum integer,
    xType integer,
    Enabled integer default 1
);
create index Core_ProgramElements_ProgramID on Core_ProgramElements (ProgramID);
