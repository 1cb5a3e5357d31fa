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

-- Installed components; ProductID 700 marks insurance drivers.
create table Core_Components (
    ID integer not null primary key,
    ProductID integer not null,
    ShortCode varchar(20),
    Description varchar(64),
    FileName varchar(64),
    Version varchar(20)
);
