-- The insurance side: institutions and their parameters, the centre catalogues, the matching
-- of hospital items, diseases, staff and departments, the insured visits, settlements and fee
-- uploads, and the generic code mapping. Every per-institution table carries IAA01; keys come
-- from Core_NewID. Only sub-centres hang off their institution by a foreign key: the other
-- tables outlive an institution's row while the administrator rebuilds it.

-- Insurance institutions. IAA06 names the driver library in the host's program folder;
-- IAA01A the parent institution (-1 for a root of the tree).
create table IAA1 (
    IAA01 integer not null primary key,
    IAA02 varchar(20) not null,
    IAA03 varchar(64) not null,
    IAA04 varchar(64),
    IAA05 integer not null default 1,
    IAA06 varchar(64),
    IAA07 varchar(20),
    IAA08 varchar(64),
    IAA09 varchar(4092),
    ROWNR integer,
    IAA01A integer not null default -1,
    ENABL integer not null default 1,
    RONLY integer not null default 0
);

-- Sub-centres (分中心) of an institution; they go with it.
create table IAB1 (
    IAB01 integer not null primary key,
    IAB02 varchar(10) not null,
    IAB03 varchar(30) not null,
    IAA01 integer not null references IAA1 (IAA01) on delete cascade
);
create index IAB1_IAA01 on IAB1 (IAA01);

-- Interface parameters; RONLY is the kind: 1 reserved, 2 global, 3 this workstation.
create table IAJ1 (
    IAJ01 integer not null primary key,
    IAA01 integer not null,
    IAJ03 varchar(64) not null,
    IAJ04 varchar(128) not null,
    IAJ05 varchar(1024),
    ROWNR integer,
    RONLY integer not null default 2,
    IAJ08 varchar(1024)
);
create index IAJ1_IAA01 on IAJ1 (IAA01, IAJ03, IAJ04);

-- The centre's charge catalogue (保险收费目录).
create table IAH1 (
    IAH01 integer not null primary key,
    IAG01 integer,
    IAA01 integer not null,
    IAH04 varchar(128) not null,
    IAH05 varchar(128),
    IAH06 varchar(128),
    IAH07 varchar(128),
    IAF03 varchar(10),
    IAE03 varchar(10),
    ABBRP varchar(30),
    ABBRW varchar(30),
    ABBRPA varchar(30),
    ABBRWA varchar(30),
    IAH14 varchar(1024),
    IAH15 varchar(20),
    IAH16 varchar(30),
    IAH17 numeric(18,4),
    IAH18 numeric(18,4),
    IAH19 numeric(18,4),
    IAH20 numeric(18,4),
    IAH21 numeric(18,4),
    IAH22 numeric(18,4),
    IAH23 integer,
    IAH24 integer,
    IAH25 numeric(18,4),
    IAH26 integer,
    IAH27 varchar(2),
    IAH28 integer,
    IAH29 integer,
    IAH30 integer,
    IAH31 integer,
    IAH32 varchar(64),
    IAH33 varchar(128),
    IAH34 varchar(128),
    IAH35 varchar(128),
    IAH36 varchar(255),
    IAH37 varchar(10),
    IAH38 varchar(10),
    ACF01 integer,
    IAH40 varchar(2),
    IAH41 text,
    IAH42 text,
    IAH43 text,
    IAH44 text,
    IAH45 timestamp,
    IAH46 timestamp,
    IAW03 varchar(10),
    IAH48 varchar(64),
    IAH49 timestamp,
    IAH50 varchar(64),
    IAH51 text,
    IAH52 numeric(18,4),
    IAH53 numeric(18,4),
    IAH54 numeric(18,4),
    IAH55 numeric(18,4),
    IAH56 numeric(18,4),
    IAH57 numeric(18,4),
    IAH58 numeric(18,4),
    IAH59 numeric(18,4),
    IAH60 numeric(18,4),
    IAH61 numeric(18,4),
    IAH62 integer,
    IAH63 varchar(128),
    IAH64 varchar(128),
    IAH65 varchar(128),
    IAH66 varchar(255),
    IAH67 varchar(255),
    IAH68 varchar(255),
    IAH69 varchar(255),
    IAH70 varchar(255),
    IAH71 varchar(255),
    IAH72 varchar(255),
    IAH73 varchar(255),
    IAH74 varchar(255),
    IAH75 varchar(255),
    IAH76 varchar(255),
    IAH77 varchar(255),
    IAH78 text,
    IAH79 text,
    IAH80 text
);
-- The end date in the index lets the matchings pick the valid item of a code or approval
-- number from the index alone.
create index IAH1_IAA01 on IAH1 (IAA01, IAH04, IAH46);
create index IAH1_IAH36 on IAH1 (IAA01, IAH36, IAH46);

-- Payment rules of a catalogue item by person treatment class.
create table IBP1 (
    IBP01 integer not null primary key,
    IAH01 integer not null,
    IBP03 varchar(64),
    IBP04 varchar(64),
    IBP05 numeric(18,4),
    IBP06 varchar(1024),
    IBP07 timestamp,
    IBP08 timestamp,
    IBP09 varchar(128)
);
create index IBP1_IAH01 on IBP1 (IAH01);

-- The centre's disease catalogue (保险疾病目录).
create table IAD1 (
    IAD01 integer not null primary key,
    IAA01 integer not null,
    IAD03 varchar(32) not null,
    IAD04 varchar(64) not null,
    ABBRP varchar(10),
    ABBRW varchar(10),
    IAD07 varchar(128),
    BAK02 varchar(32),
    IAD09 varchar(4),
    ENABL integer not null default 1,
    IAD11 numeric(18,4),
    ABW01 varchar(1),
    IAD13 timestamp,
    IAD14 timestamp,
    IAD15 varchar(128),
    IAD16 varchar(128),
    IAD17 varchar(128),
    IAD18 varchar(128),
    IAD19 integer
);
create index IAD1_IAA01 on IAD1 (IAA01, IAD03);

-- Reimbursement ratios by business kind, person category and reimbursement fee class.
create table IAV1 (
    IAV01 integer not null primary key,
    ACF01 integer,
    IAK25 varchar(50),
    IAW03 varchar(10),
    IAV05 numeric(18,4),
    IAV06 varchar(100),
    IAA01 integer not null
);

-- Base dictionaries (保险字典): a tree of categories and items.
create table IAX1 (
    IAX01 integer not null primary key,
    IAX01A integer,
    IAA01 integer not null,
    IAX04 varchar(64),
    IAX05 varchar(64),
    ABBRP varchar(20),
    ABBRW varchar(20),
    ROWNR integer,
    IAX09 varchar(128),
    IAX10 integer,
    IAX11 varchar(128),
    IAX12 varchar(128),
    IAX13 varchar(128)
);

-- Medical categories (医疗类别); ACF01 the service they apply to, ISDEF the default.
create table IAI1 (
    IAI01 integer not null primary key,
    IAA01 integer not null,
    IAI03 varchar(10) not null,
    IAI04 varchar(30) not null,
    ACF01 integer,
    ISDEF integer not null default 0
);

-- Fee category classes (保险费别分类), a tree.
create table IAG1 (
    IAG01 integer not null primary key,
    IAA01 integer not null,
    IAG03 varchar(20) not null,
    IAG04 varchar(64) not null,
    ABBRP varchar(10),
    ABBRW varchar(10),
    IAG01A integer,
    LVLNR integer
);

-- Claim types (赔付类型).
create table IAE1 (
    IAE01 integer not null primary key,
    IAA01 integer not null,
    IAE03 varchar(10) not null,
    IAE04 varchar(20) not null,
    IAE05 integer
);

-- Reimbursement fee classes (保险偿付费别).
create table IAW1 (
    IAW01 integer not null primary key,
    IAA01 integer not null,
    IAW03 varchar(10) not null,
    IAW04 varchar(30) not null
);

-- Insurance fee categories (保险费别); IAG03 the class they belong to.
create table IAF1 (
    IAF01 integer not null primary key,
    IAA01 integer not null,
    IAF03 varchar(10) not null,
    IAF04 varchar(30) not null,
    ABBRP varchar(20),
    ABBRW varchar(20),
    IAG03 varchar(20)
);

-- Insurance kinds (险种类别).
create table IAY1 (
    IAY01 integer not null primary key,
    IAA01 integer not null,
    IAY03 varchar(20) not null,
    IAY04 varchar(50) not null
);

-- Matches of hospital charge items to catalogue items. IAM06: 0 matched, 1 awaiting review,
-- 2 approved, 3 rejected; IAM10/IAM11 validity, IAM16 match time, BCE01/BCE03 who matched.
create table IAM1 (
    IAM01 integer not null primary key,
    IAA01 integer not null,
    BBY01 integer not null,
    IAH01 integer,
    IAH04 varchar(50),
    IAM05 numeric(18,4),
    IAM06 integer not null default 0,
    IAM07 varchar(1024),
    IAM08 varchar(50),
    IAF03 varchar(10),
    IAE03 varchar(10),
    IAW03 varchar(10),
    IAM10 timestamp,
    IAM11 timestamp,
    IAM12 varchar(20),
    IAM13 varchar(128),
    BCE01 integer,
    BCE03 varchar(32),
    IAM16 timestamp,
    IAM17 numeric(18,4)
);
create index IAM1_IAA01 on IAM1 (IAA01, BBY01);

-- Match history: every saved match as it was; IAM06 4 marks a deleted history row.
create table IAM2 (
    IAM01 integer not null primary key,
    IAA01 integer not null,
    BBY01 integer not null,
    IAH01 integer,
    IAH04 varchar(50),
    IAM05 numeric(18,4),
    IAM06 integer not null default 0,
    IAM07 varchar(1024),
    IAM08 varchar(50),
    IAF03 varchar(10),
    IAE03 varchar(10),
    IAW03 varchar(10),
    IAM10 timestamp,
    IAM11 timestamp,
    IAM12 varchar(20),
    IAM13 varchar(128),
    BCE01 integer,
    BCE03 varchar(32),
    IAM16 timestamp,
    IAM17 numeric(18,4)
);
create index IAM2_IAA01 on IAM2 (IAA01, BBY01);

-- Matches of hospital diseases to the insurance disease catalogue.
create table IBO1 (
    IBO01 integer not null primary key,
    IAA01 integer not null,
    BAK01 integer not null,
    IAD01 integer,
    IAD03 varchar(64),
    IBO05 integer,
    IBO06 varchar(1024),
    IBO07 varchar(64),
    IBO11 varchar(64),
    IBO12 varchar(128),
    BCE01 integer,
    BCE03 varchar(64),
    IBO15 timestamp
);
create index IBO1_IAA01 on IBO1 (IAA01, BAK01);

-- Staff and department codes the centre assigned.
create table IAN1 (
    IAN01 integer not null primary key,
    IAA01 integer not null,
    BCE01 integer not null,
    IAN04 varchar(64),
    IAN05 varchar(255),
    IAN06 integer
);

create table IAO1 (
    IAO01 integer not null primary key,
    IAA01 integer not null,
    BCK01 integer not null,
    IAO04 varchar(64),
    IAO05 varchar(255),
    IAO06 integer
);

-- Column definitions of the vertical tables (object IAT1, the settlement supplement).
-- IAP07: 1 Int, 2 Numeric, 3 Varchar, 4 DateTime.
create table IAP1 (
    IAP01 integer not null primary key,
    IAA01 integer not null,
    IAP04 varchar(10) not null,
    ROWNR integer,
    IAP05 varchar(20) not null,
    IAP06 varchar(30),
    IAP07 integer not null,
    IAP08 integer,
    IAP09 integer,
    IAP10 varchar(50),
    IAP11 varchar(100)
);

-- The settlement supplement: one row per settlement; its further columns are installed per
-- institution from IAP1.
create table IAT1 (
    IAS01 integer not null primary key
);

-- Insured visits (医保登记). ACF01 0 outpatient registration, 1 outpatient charge,
-- 2 inpatient stay; VAA07 the visit (VAC01 or VAE01); IAR32 0 new, 1 registered,
-- 2 cancelled, 4 settled.
create table IAR1 (
    IAR01 integer not null primary key,
    ACF01 integer not null,
    VAA01 integer,
    VAA07 integer,
    IAA01 integer not null,
    IAB02 varchar(10),
    IAK04 varchar(64),
    IAK05 varchar(50),
    IAK06 varchar(50),
    IAR10 varchar(64),
    IAR11 varchar(64),
    IAR12 varchar(20),
    IAR13 varchar(64),
    IAR14 varchar(10),
    IAR15 varchar(20),
    IAR16 varchar(20),
    IAR17 varchar(20),
    IAR18 varchar(2),
    IAR19 varchar(20),
    IAR20 varchar(2),
    IAR21 varchar(2),
    IAR22 timestamp,
    IAI03 varchar(10),
    IAR24 varchar(64),
    IAR25 varchar(50),
    IAR26 integer,
    IAR27 varchar(50),
    IAR28 varchar(50),
    IAR29 varchar(50),
    IAR30 varchar(50),
    IAR31 varchar(50),
    IAR32 integer not null default 0,
    IAR33 numeric(18,4),
    IAR34 numeric(18,4),
    IAR35 numeric(18,4),
    IAC02 varchar(32),
    IAC03 varchar(64),
    IAD03 varchar(32),
    IAD04 varchar(64),
    IAR40 varchar(255),
    IAR41 varchar(255),
    IAK22 integer,
    IAR43 varchar(40),
    IAR44 varchar(50),
    IAR45 varchar(50),
    Memo varchar(500),
    Cli_IAI03 varchar(10),
    IAR46 varchar(128),
    IAR47 varchar(64),
    IAR48 varchar(64),
    IAR49 integer,
    IAR50 timestamp,
    IAR51 numeric(18,4),
    IAR52 numeric(18,4),
    IAR53 numeric(18,4),
    IAR54 numeric(18,4),
    IAR55 numeric(18,4),
    IAR56 numeric(18,4),
    IAR57 numeric(18,4),
    IAR58 numeric(18,4),
    IAR59 numeric(18,4),
    IAR60 numeric(18,4),
    IAR61 varchar(32),
    IAR62 varchar(32),
    IAR63 varchar(32),
    IAR64 varchar(64),
    IAR65 varchar(64),
    IAR66 varchar(64),
    IAR67 varchar(128),
    IAR68 varchar(128),
    IAR69 varchar(128),
    IAR70 varchar(128),
    IAR71 varchar(128),
    IAR72 varchar(255),
    IAR73 varchar(255),
    IAR74 varchar(255),
    IAR75 varchar(255)
);
create index IAR1_VAA07 on IAR1 (VAA07, ACF01);

-- Insurance settlements, written by the driver side. IAS31: 0 not submitted, 1 settled,
-- 2 reversed, 3 refunded; IAS37 total, IAS39 returned by the insurance, IAS40 cash,
-- IAS45 reimbursed, IAS46 personal account.
create table IAS1 (
    IAS01 integer not null primary key,
    VAI01 integer,
    IAR01 integer,
    ACF01 integer,
    IAA01 integer not null,
    IAB02 varchar(10),
    IAI03 varchar(10),
    IAK05 varchar(50),
    IAA04 varchar(40),
    IAR24 varchar(64),
    IAR25 varchar(50),
    IAS11 varchar(50),
    IAS12 varchar(50),
    VAK01 integer,
    IAU03 varchar(50),
    IAC02 varchar(32),
    IAC03 varchar(64),
    IAD03 varchar(32),
    IAD04 varchar(64),
    IAS19 integer,
    IAS20 varchar(50),
    IAS21 timestamp,
    IAS22 integer,
    IAS23 varchar(32),
    IAS24 varchar(32),
    IAS25 integer,
    IAS26 integer,
    IAS27 timestamp,
    IAS28 timestamp,
    IAS29 timestamp,
    IAS30 integer,
    IAS31 integer not null default 0,
    IAS32 numeric(18,4),
    IAS33 numeric(18,4),
    BCE01 integer,
    BCE03 varchar(20),
    IAS36 numeric(18,4),
    IAS37 numeric(18,4),
    IAS38 numeric(18,4),
    IAS39 numeric(18,4),
    IAS40 numeric(18,4),
    IAS41 numeric(18,4),
    IAS42 numeric(18,4),
    IAQ13 numeric(18,4),
    IAQ12 numeric(18,4),
    IAS45 numeric(18,4),
    IAS46 numeric(18,4),
    IAS47 numeric(18,4),
    IAS48 numeric(18,4),
    IAS49 numeric(18,4),
    IAS50 numeric(18,4),
    IAS51 numeric(18,4),
    IAS52 numeric(18,4),
    IAS53 numeric(18,4),
    IAS54 numeric(18,4),
    IAS55 numeric(18,4),
    IAS56 numeric(18,4),
    IAS57 numeric(18,4),
    IAS58 numeric(18,4),
    IAS59 numeric(18,4),
    VAI01C varchar(255),
    IsSuccess integer,
    IAS62 numeric(18,4),
    IAS63 numeric(18,4),
    IAS64 numeric(18,4),
    IAS65 numeric(18,4),
    IAS66 numeric(18,4),
    IAS67 numeric(18,4),
    IAS68 numeric(18,4),
    IAS69 numeric(18,4),
    IAS70 numeric(18,4),
    IAS71 numeric(18,4),
    IAS72 numeric(18,4),
    IAS73 numeric(18,4),
    IAS74 numeric(18,4),
    IAS75 numeric(18,4),
    IAS76 numeric(18,4),
    IAS77 varchar(32),
    IAS78 varchar(128),
    IAS79 varchar(255),
    IAS80 varchar(1024),
    BillNOs varchar(255)
);
create index IAS1_IAR01 on IAS1 (IAR01);
create index IAS1_IAA01_IAS28 on IAS1 (IAA01, IAS28);

-- The journal of money requests (100407, 100408, 100613, 100614): written before the request
-- goes to the driver, closed with the answer and the local save. IBJ04: 0 sent, no answer yet;
-- 1 answered, local save not yet done; 2 completed; 3 not done at the centre; 4 reversed at
-- the centre. States 0 and 1 are uncertain. IBJ02 is the request id the centre keeps;
-- VAA07 the visit or stay, IAR01 its insured visit record; IBJ05 the amount the request asked
-- for; IAS12 and IBJ06…IBJ09 what the centre answered (serial, total, fund, account, cash).
create table IBJ1 (
    IBJ01 integer not null primary key,
    IAA01 integer not null,
    IBJ02 varchar(40) not null,
    IBJ03 integer not null,
    VAA07 integer,
    IAR01 integer,
    IBJ04 integer not null default 0,
    IBJ05 numeric(18,4),
    IAS12 varchar(50),
    IBJ06 numeric(18,4),
    IBJ07 numeric(18,4),
    IBJ08 numeric(18,4),
    IBJ09 numeric(18,4),
    IBJ10 timestamp not null,
    IBJ11 timestamp,
    IBJ12 integer,
    BCE03 varchar(20)
);
create unique index IBJ1_IBJ02 on IBJ1 (IBJ02);
create index IBJ1_IBJ04 on IBJ1 (IBJ04);
create index IBJ1_IAA01_IBJ10 on IBJ1 (IAA01, IBJ10);

-- How each uncertain journal entry was resolved: one row per step, never deleted. IBJ13 the
-- action (查询, 补记, 冲正, 作废), IBJ14 the outcome as the clerk read it.
create table IBJ2 (
    IBJ21 integer not null primary key,
    IBJ01 integer not null,
    IBJ13 varchar(20) not null,
    IBJ14 varchar(1000),
    IBJ15 timestamp not null,
    BCE03 varchar(20)
);
create index IBJ2_IBJ01 on IBJ2 (IBJ01);

-- Outpatient insurance settlements (registrations ACF01 0, charges ACF01 1) with the patient,
-- the visit, its department and doctor: what the charge-record and refund lists show. VAK01 is
-- 0 while the hospital has not completed its own checkout.
create view V_IAS1_OUTPT as
    select s.IAS01, s.IAS31, s.IAS28, coalesce(s.VAK01, 0) as VAK01, s.ACF01, s.IAA01, s.IAR01,
           s.IAI03, s.IAK05, s.IAS12, s.IAS37, s.IAS39, s.IAS40, s.IAS45, s.IAS46, r.IAR25,
           r.IAK04, r.VAA01, r.VAA07 as VAC01, v.VAC02, p.VAA03, p.VAA05, p.ABW01, p.VAA10,
           p.VAA15, p.BDP02, v.BCK01A as BCK01, c.BCK02, c.BCK03, v.BCE01A as BCE01,
           e.BCE02 as BCE02A, e.BCE03 as BCE03A
    from IAS1 s
    join IAR1 r on r.IAR01 = s.IAR01
    join VAA1 p on p.VAA01 = r.VAA01
    left join VAC1 v on v.VAC01 = r.VAA07
    left join BCK1 c on c.BCK01 = v.BCK01A
    left join BCE1 e on e.BCE01 = v.BCE01A
    where s.ACF01 in (0, 1);

-- Upload state of fee details (one row per VAJ01): IAQ02 1 uploaded, IAS01 > 0 settled.
create table IAQ1 (
    VAJ01 integer not null primary key,
    IAQ02 integer not null default 0,
    IAQ03 varchar(50),
    IAQ04 varchar(50),
    IAH04 varchar(50),
    IAQ06 integer,
    IAQ07 numeric(18,4),
    IAQ08 numeric(18,4),
    IAQ09 numeric(18,4),
    IAQ10 numeric(18,4),
    IAQ11 numeric(18,4),
    IAQ12 numeric(18,4),
    IAQ13 numeric(18,4),
    IAQ14 numeric(18,4),
    IAQ15 integer,
    IAF03 varchar(30),
    IAQ17 varchar(3),
    IAQ18 varchar(3),
    IAQ19 varchar(512),
    IAS01 integer,
    IAE04 varchar(20),
    IAQ22 integer,
    IAQ23 integer,
    IAQ24 integer,
    IAQ25 varchar(255),
    IAQ26 varchar(255)
);

-- Interface institutions of the generic code mapping.
create table EAA1 (
    EAA01 integer not null primary key,
    EAA03 varchar(64) not null,
    EAA11 integer not null default 1
);

-- Mapping categories: which hospital table, its key, code, name and explanation columns, and
-- the statement that yields the records to map.
create table ZAL1 (
    ZAL01 integer not null primary key,
    ZAL02 varchar(64),
    ZAL03 varchar(64) not null,
    ABBRP varchar(20),
    ABBRW varchar(20),
    ZAL06 varchar(128),
    ZAL07 varchar(128),
    ZAL01A integer,
    ZAL09 varchar(64),
    ZAL10 varchar(64),
    ROWNR integer,
    EAA01 integer,
    ZAL13 varchar(128),
    ZAL14 varchar(128),
    ZAL15 text
);

-- Mappings of hospital records to external codes; ZAM13 1 mapped, 0 deleted.
create table ZAM1 (
    ZAM01 integer not null primary key,
    ZAL01 integer not null,
    ZAM03 varchar(64) not null,
    ZAM04 varchar(64),
    ZAM05 timestamp,
    ZAM06 timestamp,
    ZAM07 varchar(255),
    ZAM08 varchar(128),
    ZAM13 integer not null default 1
);
create index ZAM1_ZAL01 on ZAM1 (ZAL01, ZAM03);
