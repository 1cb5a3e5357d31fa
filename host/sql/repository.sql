-- Statement texts of the host, by SQL number.
--
-- A block starts with a line "-- @NUMBER" (all backends) or "-- @NUMBER sqlite" /
-- "-- @NUMBER postgresql" (that backend only, preferred over the common text there); anything
-- after the number or the backend name on that line is a description. The block runs to the
-- next "-- @" line; blank lines around it are dropped, comments inside are kept as part of the
-- text (a "--UseSlave" comment sends the statement to the read-only connection).
--
-- Texts are written in the hospital server's dialect as far as the database layer rewrites it
-- (IsNull, getdate(), with(nolock), top n, exec of host procedures) and are otherwise plain
-- SQL that SQLite and PostgreSQL both accept. Callers fill placeholders with the format
-- language (%d integer, %s a quoted text, %f number); named parameters are written :NAME.
-- A text must never contain the words that callers read as "unknown statement".

-- @2154 保险机构列表(机构维护窗口)
select IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, IAA08, IAA09, ROWNR, IAA01A, ENABL, RONLY
from IAA1
order by ROWNR, IAA01

-- @2155 删除保险机构, 参数: IAA01
delete from IAA1 where IAA01 = %d

-- @2156 读取一个保险机构, 参数: IAA01
select IAA01, IAA02, IAA03, IAA06 from IAA1 where IAA01 = %d

-- @2158 保险机构的分中心, 参数: IAA01
select IAB01, IAB02, IAB03, IAA01 from IAB1 where IAA01 = %d order by IAB02, IAB01

-- @2160 删除分中心, 参数: IAB01
delete from IAB1 where IAB01 = %d

-- @2186 保险机构的接口参数, 参数: IAA01
select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08
from IAJ1
where IAA01 = %d
order by IAJ03, ROWNR, IAJ01

-- @2251 保险机构(选择框与接口加载), 按次序
select IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, ROWNR, IAA01A, ENABL, RONLY
from IAA1 with(nolock)
order by ROWNR, IAA01
