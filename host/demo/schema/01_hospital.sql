-- The demo hospital: dictionaries, staff, patients, visits, bills, fee details and checkouts.
-- Written once for SQLite and PostgreSQL: integer keys handed out by the host (Core_NewID),
-- money as numeric(18,4), times as timestamp, flags as integer 0/1. Names follow the hospital's
-- own codes (VAA patient, VAC outpatient visit, VAE inpatient stay, VAI bill, VAJ fee detail,
-- VAK checkout, BBY charge item, BCE staff, BCK department, BAK disease). A column with a
-- letter suffix (BCK01A, BCE01B) is a second reference to the table of that code.

-- Receipt fee categories (收据费别).
create table ABF1 (
    ABF01 varchar(8) not null primary key,
    ABF02 varchar(20) not null,
    ROWNR integer
);

-- Payment categories of charge items (偿付类别: 甲类, 乙类, 丙类).
create table AAS1 (
    AAS01 varchar(8) not null primary key,
    AAS02 varchar(20) not null
);

-- Item kinds (项目类别): 1 western drug, 2 patent drug, 3 herbal drug, 4 treatment,
-- 5 examination, 6 laboratory, 7 material, 8 registration.
create table BDN1 (
    BDN01 varchar(2) not null primary key,
    BDN02 varchar(20) not null
);

-- Departments. BCK04: 1 outpatient clinic, 2 ward, 3 medical technology, 4 administration.
create table BCK1 (
    BCK01 integer not null primary key,
    BCK02 varchar(10) not null,
    BCK03 varchar(64) not null,
    BCK04 integer not null default 1,
    ABBRP varchar(10),
    ABBRW varchar(10),
    ENABL integer not null default 1
);
create unique index BCK1_BCK02 on BCK1 (BCK02);

-- Staff. BCE06: 1 doctor, 2 nurse, 3 pharmacist, 4 cashier, 5 administration.
create table BCE1 (
    BCE01 integer not null primary key,
    BCE02 varchar(20) not null,
    BCE03 varchar(32) not null,
    BCK01 integer references BCK1 (BCK01),
    ABW01 varchar(1),
    BCE05 varchar(20),
    BCE06 integer not null default 1,
    ABBRP varchar(10),
    ENABL integer not null default 1
);
create unique index BCE1_BCE02 on BCE1 (BCE02);

-- Diseases with ICD-10 style codes.
create table BAK1 (
    BAK01 integer not null primary key,
    BAK02 varchar(32) not null,
    BAK04 varchar(64),
    BAK05 varchar(128) not null,
    BAK06 varchar(128),
    BAK07 varchar(255),
    BAF01 varchar(4),
    ABBRP varchar(20),
    ABBRW varchar(20),
    BAK17 timestamp,
    BAK24 varchar(32),
    BAK26 varchar(128),
    ENABL integer not null default 1
);
create index BAK1_BAK02 on BAK1 (BAK02);

-- Charge catalogue: drugs, treatments and materials. The demo keeps the drug attributes
-- (generic name BBX05, maker BBE02, dosage form BAP02, approval number BCT15, packages) on the
-- item row under their usual column names, so statements can select them directly.
create table BBY1 (
    BBY01 integer not null primary key,
    BBY04 varchar(20) not null,
    BBY05 varchar(128) not null,
    BBY06 varchar(512),
    BBY08 varchar(20),
    BBY10 varchar(50),
    BBY11 varchar(50),
    BBY25 numeric(18,4) not null default 0,
    BBY29 varchar(512),
    BBY45 varchar(64),
    BBY50 varchar(64),
    BBY53 varchar(64),
    BBY60 varchar(128),
    BDN01 varchar(2) not null references BDN1 (BDN01),
    ABF01 varchar(8) references ABF1 (ABF01),
    AAS01 varchar(8) references AAS1 (AAS01),
    BBX05 varchar(128),
    BBE02 varchar(64),
    BAP02 varchar(20),
    BDG02 varchar(20),
    BCT30 numeric(18,4),
    BCT18 varchar(20),
    BCT19 numeric(18,4),
    BCT15 varchar(32),
    BAG09 numeric(18,4),
    BAG11 varchar(10),
    ABBRP varchar(30),
    ABBRW varchar(30),
    ENABL integer not null default 1
);
create index BBY1_BBY04 on BBY1 (BBY04);

-- Patients. ABW01 sex code (1 male, 2 female); BDP02 patient category; ABC02 fee class.
create table VAA1 (
    VAA01 integer not null primary key,
    VAA02 varchar(20),
    VAA03 varchar(20),
    VAA04 varchar(20),
    VAA05 varchar(64) not null,
    ABW01 varchar(1),
    VAA10 integer,
    VAA12 timestamp,
    VAA15 varchar(20),
    VAA33 varchar(128),
    VAA34 varchar(20),
    VAA35 varchar(13),
    BDP02 varchar(50),
    ABC02 varchar(20),
    AAU01 varchar(1),
    ABBRP varchar(10),
    VAA20 timestamp
);
create index VAA1_VAA03 on VAA1 (VAA03);
create index VAA1_VAA15 on VAA1 (VAA15);

-- Outpatient registrations (挂号). BCK01A clinic, BCE01A doctor, BCE01 registering clerk.
-- VAC45: 1 registered, 2 seen, 9 cancelled; VAC70: 0 not settled, 1 settled.
create table VAC1 (
    VAC01 integer not null primary key,
    VAA01 integer not null references VAA1 (VAA01),
    VAC02 varchar(20) not null,
    BCB02 varchar(20),
    VAC06 integer not null default 0,
    VAC09 integer,
    VAC19 varchar(64),
    VAC20 varchar(20),
    VAC21 varchar(32),
    VAC23 varchar(64),
    VAC24 varchar(20),
    VAC36 timestamp not null,
    VAC45 integer not null default 1,
    VAC70 integer not null default 0,
    VAC74 varchar(20),
    VAC75 varchar(64),
    VAC76 varchar(1),
    VAC77 varchar(20),
    VAC78 timestamp,
    BCK01A integer references BCK1 (BCK01),
    BCE01A integer references BCE1 (BCE01),
    BCE01 integer references BCE1 (BCE01)
);
create index VAC1_VAA01 on VAC1 (VAA01);
create index VAC1_VAC36 on VAC1 (VAC36);

-- Inpatient stays. BCK01A department, BCK01B ward, BCE01A doctor, BCQ04B bed;
-- VAE44: 1 in hospital, 2 discharged, 3 checked out; VAE84: 1 medical record archived.
create table VAE1 (
    VAE01 integer not null primary key,
    VAA01 integer not null references VAA1 (VAA01),
    VAE02 varchar(20),
    VAE11 timestamp not null,
    VAE15 varchar(64),
    VAE19 integer,
    VAE26 timestamp,
    VAE27 integer,
    VAE44 integer not null default 1,
    VAE46 integer,
    VAE58 varchar(6),
    VAE62 varchar(64),
    VAE63 varchar(20),
    VAE64 varchar(13),
    VAE68 varchar(20),
    VAE71 varchar(20),
    VAE72 varchar(16),
    VAE83 varchar(255),
    VAE84 integer not null default 0,
    VAE85 timestamp,
    VAE94 varchar(20),
    VAE95 varchar(64),
    VAE96 varchar(1),
    VAE97 timestamp,
    VAE98 varchar(20),
    BCK01A integer references BCK1 (BCK01),
    BCK01B integer references BCK1 (BCK01),
    BCE01A integer references BCE1 (BCE01),
    BCQ04B varchar(10)
);
create index VAE1_VAA01 on VAE1 (VAA01);

-- Checkouts (结账). VAA07 is the visit (VAC01 or VAE01 by ACF01: 1 outpatient, 2 inpatient;
-- both kinds of visit take their ids from one range, so VAA07 alone names a visit);
-- VAK21 full amount, VAK23 receivable, VAK08 settled amount, VAK07 rounding.
create table VAK1 (
    VAK01 integer not null primary key,
    VAA01 integer not null references VAA1 (VAA01),
    VAA07 integer not null,
    ACF01 integer not null,
    FAB03 varchar(20),
    VAK07 numeric(18,4) not null default 0,
    VAK08 numeric(18,4) not null default 0,
    VAK13 timestamp not null,
    VAK17 varchar(255),
    VAK21 numeric(18,4) not null default 0,
    VAK23 numeric(18,4) not null default 0,
    BCE01 integer references BCE1 (BCE01)
);
create index VAK1_VAA07 on VAK1 (VAA07);

-- Bills (单据). ACF01 0 registration, 1 outpatient charge, 2 inpatient; VAI16 bill kind
-- (1 charge, 2 registration); VAI18 1 valid, 0 voided; VAI22 amount; VAK01 the checkout
-- that settled the bill, null while open.
create table VAI1 (
    VAI01 integer not null primary key,
    VAA01 integer not null references VAA1 (VAA01),
    VAA07 integer not null,
    ACF01 integer not null,
    VAI04 varchar(20) not null,
    VAI13 timestamp not null,
    VAI16 integer not null default 1,
    VAI18 integer not null default 1,
    VAI22 numeric(18,4) not null default 0,
    BCK01 integer references BCK1 (BCK01),
    BCE01 integer references BCE1 (BCE01),
    VAK01 integer references VAK1 (VAK01)
);
create index VAI1_VAA07 on VAI1 (VAA07);
create index VAI1_VAK01 on VAI1 (VAK01);

-- Fee details (费用明细). VAJ05: 1 charged, 2 settled, 3 refunded (valid rows are VAJ05 < 3);
-- VAJ23 doses, VAJ24 quantity per dose, VAJ25 total quantity, VAJ33 unit price, VAJ36 full
-- amount, VAJ38 settled amount, VAJ39 1 self-paid, VAJ46 booking time. BCE01A priced by,
-- BCE01B ordered by, BCE01C performed by, BCK01C ordering department, BCK01D performing one.
create table VAJ1 (
    VAJ01 integer not null primary key,
    VAI01 integer not null references VAI1 (VAI01),
    VAA01 integer not null references VAA1 (VAA01),
    VAA07 integer not null,
    ACF01 integer not null,
    BBY01 integer not null references BBY1 (BBY01),
    VAF01 integer,
    VAJ05 integer not null default 1,
    VAJ22 varchar(20),
    VAJ23 numeric(18,4) not null default 1,
    VAJ24 numeric(18,4) not null default 1,
    VAJ25 numeric(18,4) not null default 1,
    VAJ27 integer not null default 0,
    VAJ33 numeric(18,4) not null default 0,
    VAJ34 varchar(20),
    VAJ35 varchar(20),
    VAJ36 numeric(18,4) not null default 0,
    VAJ38 numeric(18,4) not null default 0,
    VAJ39 integer not null default 0,
    VAJ46 timestamp not null,
    VAJ51 varchar(64),
    VAJ54 varchar(64),
    VAJ57 varchar(255),
    BCE01A integer references BCE1 (BCE01),
    BCE01B integer references BCE1 (BCE01),
    BCE01C integer references BCE1 (BCE01),
    BCK01C integer references BCK1 (BCK01),
    BCK01D integer references BCK1 (BCK01)
);
create index VAJ1_VAI01 on VAJ1 (VAI01);
create index VAJ1_VAA07 on VAJ1 (VAA07);
create index VAJ1_BBY01 on VAJ1 (BBY01);

-- Archive tables: bills and fee details moved out of the working tables keep their shape.
create table VAI1_2 (
    VAI01 integer not null primary key,
    VAA01 integer not null,
    VAA07 integer not null,
    ACF01 integer not null,
    VAI04 varchar(20) not null,
    VAI13 timestamp not null,
    VAI16 integer not null default 1,
    VAI18 integer not null default 1,
    VAI22 numeric(18,4) not null default 0,
    BCK01 integer,
    BCE01 integer,
    VAK01 integer
);

create table VAJ1_2 (
    VAJ01 integer not null primary key,
    VAI01 integer not null,
    VAA01 integer not null,
    VAA07 integer not null,
    ACF01 integer not null,
    BBY01 integer not null,
    VAF01 integer,
    VAJ05 integer not null default 1,
    VAJ22 varchar(20),
    VAJ23 numeric(18,4) not null default 1,
    VAJ24 numeric(18,4) not null default 1,
    VAJ25 numeric(18,4) not null default 1,
    VAJ27 integer not null default 0,
    VAJ33 numeric(18,4) not null default 0,
    VAJ34 varchar(20),
    VAJ35 varchar(20),
    VAJ36 numeric(18,4) not null default 0,
    VAJ38 numeric(18,4) not null default 0,
    VAJ39 integer not null default 0,
    VAJ46 timestamp not null,
    VAJ51 varchar(64),
    VAJ54 varchar(64),
    VAJ57 varchar(255),
    BCE01A integer,
    BCE01B integer,
    BCE01C integer,
    BCK01C integer,
    BCK01D integer
);

-- Bills and fee details, current and archived (statements that do not know where a checkout's
-- rows are read these).
create view V_VAI_FULL as
    select * from VAI1
    union all
    select * from VAI1_2;

create view V_VAJ_FULL as
    select * from VAJ1
    union all
    select * from VAJ1_2;

-- Valid inpatient fee details, current and archived: what a stay's settlement adds up.
create view V_VAJ_2 as
    select * from VAJ1 where ACF01 = 2 and VAJ05 < 3
    union all
    select * from VAJ1_2 where ACF01 = 2 and VAJ05 < 3;

-- Budget of an inpatient stay (住院预算), one row per stay: VBM04 and VBM05 the hospital's
-- budget columns; VBM08 total reimbursed, VBM09 cash and VBM10 insurance account payment of
-- the last pre-checkout, VBM15 to VBM18 its further amounts and VBM19 its detail text.
create table VBM2 (
    VAE01 integer not null primary key references VAE1 (VAE01),
    VBM04 numeric(18,4),
    VBM05 numeric(18,4),
    VBM08 numeric(18,4),
    VBM09 numeric(18,4),
    VBM10 numeric(18,4),
    VBM15 numeric(18,4),
    VBM16 numeric(18,4),
    VBM17 numeric(18,4),
    VBM18 numeric(18,4),
    VBM19 varchar(2048)
);
