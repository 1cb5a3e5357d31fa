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
-- language (%d integer, '%s' a text between quotes, %f number, a bare %s a fragment the module
-- builds); named parameters are written :NAME.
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

-- @2159 保存分中心(命名参数); 操作: 1/2 新增或修改(无此ID时新增), 3 删除
exec Insur_IAB1_Save :Operation, :IAB01, :IAB02, :IAB03, :IAA01

-- @2160 删除分中心, 参数: IAB01
delete from IAB1 where IAB01 = %d

-- @2167 保险机构的赔付类型(下拉列表与字典), 参数: IAA01
select IAE01, IAA01, IAE03, IAE04, IAE05 from IAE1 where IAA01 = %d order by IAE03, IAE01

-- @2168 保险机构的保险费别(下拉列表与字典), 参数: IAA01
select IAF01, IAA01, IAF03, IAF04, ABBRP, ABBRW, IAG03
from IAF1
where IAA01 = %d
order by IAF03, IAF01

-- @2169 保险机构的偿付费别(下拉列表与字典), 参数: IAA01
select IAW01, IAA01, IAW03, IAW04 from IAW1 where IAA01 = %d order by IAW03, IAW01

-- @2179 保存报销比例, 参数: ACF01, IAK25, IAW03, IAV05, IAV06, IAA01, IAV01(0 新增); 文本由调用方按值加引号
exec Insur_IAV1_Save %d, '%s', '%s', %.4f, '%s', %d, %d

-- @2182 保存保险收费项目及其支付规则: XML文档(Root/IAH1, Root/IBP1)绑定为 :Document; 操作: 1 新增, 2 修改, 3 下载
exec Insur_IAH1_Save :Document, :Operation

-- @2186 保险机构的接口参数, 参数: IAA01
select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08
from IAJ1
where IAA01 = %d
order by IAJ03, ROWNR, IAJ01

-- @2187 保存接口参数: 整个XML文档(Root/IAJ1/Item)作为一个绑定参数交给主程序的处理程序
exec Host_Document_2187 :Document

-- @2188 纵表列定义, 参数: 对象名(如 IAT1)
select IAP01, IAA01, IAP04, ROWNR, IAP05, IAP06, IAP07, IAP08, IAP09, IAP10, IAP11
from IAP1
where IAP04 = '%s'
order by IAA01, ROWNR, IAP01

-- @2190 保险机构的结算记录查询语句(列 AText, 其后可接 " AND 条件"), 参数: IAA01
select 'select IAS1.* from IAS1 where IAS1.IAA01 = ' || cast(IAA01 as varchar(12)) as AText
from IAA1
where IAA01 = %d

-- @2191 保存保险疾病目录: XML文档(Root/IAD1)绑定为 :Document
exec Insur_IAD1_Save :Document

-- @2194 保存医保登记: XML文档(Root/IAR1)绑定为 :Document; 返回一行 IAR01
exec Insur_IAR1_Save :IAR01, :Document

-- @2195 保存费用上传状态: XML文档(Root/IAQ1)绑定为 :Document, 按 VAJ01 新增或修改
exec Insur_IAQ1_Save :Document

-- @2203 保存保险字典(命名参数); 操作: 1/2 新增或修改, 3 删除; 返回一行 IAX01
exec Insur_IAX1_Save :Operation, :IAX01A, :IAA01, :IAX04, :IAX05, :ABBRP, :ABBRW, :ROWNR, :IAX09, :IAX11, :IAX12, :IAX13, :IAX10, :IAX01

-- @2204 保存医疗类别(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAI1_Save :Operation, :IAI01, :IAA01, :IAI03, :IAI04, :ACF01, :ISDEF

-- @2206 保存保险费别分类(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAG1_Save :Operation, :IAG01, :IAA01, :IAG03, :IAG04, :ABBRP, :ABBRW, :IAG01A, :LVLNR

-- @2207 保险机构的保险费别分类(树与下拉列表), 参数: IAA01
select IAG01, IAA01, IAG03, IAG04, ABBRP, ABBRW, IAG01A, LVLNR
from IAG1
where IAA01 = %d
order by LVLNR, IAG01

-- @2209 保存赔付类型(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAE1_Save :Operation, :IAE01, :IAA01, :IAE03, :IAE04, :IAE05

-- @2210 保存偿付费别(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAW1_Save :Operation, :IAW01, :IAA01, :IAW03, :IAW04

-- @2212 保存保险费别(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAF1_Save :Operation, :IAF01, :IAA01, :IAF03, :IAF04, :ABBRP, :ABBRW, :IAG03

-- @2219 保存保险类别(命名参数); 操作: 1/2 新增或修改, 3 删除
exec Insur_IAY1_Save :Operation, :IAY01, :IAA01, :IAY03, :IAY04

-- @2232 撤销一次就诊已上传的费用明细(在用表与归档表), 参数: 就诊ID VAA07, 业务类别 ACF01(2 住院), 新上传状态
-- The management window sends (VAE01, 2, 0) once the centre dropped every fee of the stay; rows
-- that belong to an insurance settlement keep their state.
update IAQ1 set IAQ02 = %2:d
where coalesce(IAS01, 0) = 0
  and VAJ01 in (select VAJ01 from V_VAJ_FULL where VAA07 = %0:d and ACF01 = %1:d)

-- @2251 保险机构(选择框与接口加载), 按次序
select IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, ROWNR, IAA01A, ENABL, RONLY
from IAA1 with(nolock)
order by ROWNR, IAA01

-- @2300 保险字典项目(数据选择), 参数: IAA01, 字典分类值 IAX10(2 中心人员字典, 3 中心科室字典)
select a.IAX01, a.IAX04, a.IAX05, a.ABBRP, a.ABBRW, a.IAX09
from IAX1 a
left join IAX1 b on b.IAX01 = a.IAX01A
where a.IAA01 = %d and coalesce(a.IAX01A, 0) > 0 and coalesce(b.IAX10, a.IAX10) = %d
order by a.ROWNR, a.IAX04

-- @2373 读取一条医保登记, 参数: IAR01
select * from IAR1 where IAR01 = %d

-- @2441 一次就诊的医保登记(最近的一条在前), 参数: 就诊ID VAA07(门诊 VAC01 或住院 VAE01)
select * from IAR1 where VAA07 = %d order by IAR01 desc

-- @2500 收费项目的支付规则, 参数: IAH01
select IBP01, IAH01, IBP03, IBP04, IBP05, IBP06, IBP07, IBP08, IBP09
from IBP1
where IAH01 = %d
order by IBP01

-- @2282 门诊挂号的病人、就诊、科室与医生(数据库版本 2.19.6 之前), 参数: VAC01
select a.VAA01, a.VAA03, b.VAC01, b.VAC02, a.VAA05, a.BDP02, a.ABW01, a.VAA10, a.VAA12, a.AAU01,
       a.VAA15, a.VAA35, b.BCK01A, c.BCK02 as BCK02A, c.BCK03 as BCK03A, b.BCE01A,
       d.BCE02 as BCE02A, d.BCE03 as BCE03A, b.VAC36
from VAC1 b
join VAA1 a on a.VAA01 = b.VAA01
left join BCK1 c on c.BCK01 = b.BCK01A
left join BCE1 d on d.BCE01 = b.BCE01A
where b.VAC01 = %d

-- @2467 门诊挂号的病人、就诊、科室与医生(数据库版本 2.19.6 起), 参数: VAC01
select a.VAA01, a.VAA03, b.VAC01, b.VAC02, a.VAA05, a.BDP02, a.ABW01, a.VAA10, a.VAA12, a.AAU01,
       a.VAA15, a.VAA35, b.BCK01A, c.BCK02 as BCK02A, c.BCK03 as BCK03A, b.BCE01A,
       d.BCE02 as BCE02A, d.BCE03 as BCE03A, b.VAC19, b.VAC20, b.VAC21, b.VAC23, b.VAC24,
       b.VAC36, b.VAC74, b.VAC75, b.VAC76, b.VAC77, b.VAC78
from VAC1 b
join VAA1 a on a.VAA01 = b.VAA01
left join BCK1 c on c.BCK01 = b.BCK01A
left join BCE1 d on d.BCE01 = b.BCE01A
where b.VAC01 = %d

-- @2254 保险机构的医疗类别, 参数: IAA01, 业务类别(1 门诊, 2 住院; 3 两者都用)
select IAI03, IAI04, ACF01, ISDEF
from IAI1
where IAA01 = %d and (ACF01 = %d or ACF01 = 3 or ACF01 is null)
order by IAI03

-- @2474 门诊挂号(号类、类别由号别得出, 项目为挂号单的收费项目): 检索时绑定 :P0/:P1 挂号起止时间与检索文本 :TextLike; 读取一条挂号时绑定 :VAC01
select b.VAC02, b.BCB02,
       cast(case when b.BCB02 like '%%急诊%%' then '急诊' else '门诊' end as varchar(20)) as BAO02,
       cast(case when b.BCB02 like '%%主任%%' then '专家' else '普通' end as varchar(20)) as BCB03,
       b.VAC06,
       coalesce((select min(y.BBY05) from VAI1 i join VAJ1 j on j.VAI01 = i.VAI01
                 join BBY1 y on y.BBY01 = j.BBY01 where i.VAA07 = b.VAC01 and i.VAI16 = 2),
                (select min(y.BBY05) from VAI1_2 i join VAJ1_2 j on j.VAI01 = i.VAI01
                 join BBY1 y on y.BBY01 = j.BBY01 where i.VAA07 = b.VAC01 and i.VAI16 = 2)) as BBY05,
       c.BCK03, d.BCE03 as BCE03A, b.VAC09,
       a.VAA02, a.VAA03, a.VAA05, a.ABW01, a.BDP02, a.ABC02, b.VAC36, b.VAC45, b.VAC70,
       a.VAA34, a.VAA35, a.VAA33, a.VAA01, b.VAC01, a.VAA15, a.VAA10
from VAC1 b
join VAA1 a on a.VAA01 = b.VAA01
left join BCK1 c on c.BCK01 = b.BCK01A
left join BCE1 d on d.BCE01 = b.BCE01A
where b.VAC01 = :VAC01
   or (b.VAC36 between :P0 and :P1
       and (a.VAA03 like :TextLike or a.VAA05 like :TextLike or a.ABBRP like :TextLike
            or b.VAC02 like :TextLike))
order by b.VAC36, b.VAC01

-- @2475 一次就诊尚未医保结算的门诊结账单(在用表与归档表; 已提交结算 IAS31=1 的结账单或其单据不再列出), 参数: 条件两次(模块生成, 如 " and a.VAA07 = 12")
select a.VAK01, a.VAA01, a.VAA07, p.VAA03, b.BCB02, c.BCK03 as BCK03A, p.VAA05, p.ABW01, p.VAA10,
       p.VAA15, p.BDP02,
       (select min(i.VAI04) from VAI1 i where i.VAK01 = a.VAK01) as VAI04,
       a.VAK08, a.VAK13, 1 as PARTS
from VAK1 a
join VAA1 p on p.VAA01 = a.VAA01
left join VAC1 b on b.VAC01 = a.VAA07
left join BCK1 c on c.BCK01 = b.BCK01A
where a.ACF01 = 1 and exists (select 1 from VAI1 i where i.VAK01 = a.VAK01)
  and not exists (select 1 from IAS1 s
                  where s.IAS31 = 1 and s.ACF01 = 1
                    and (s.VAK01 = a.VAK01
                         or exists (select 1 from VAI1 i
                                    where i.VAK01 = a.VAK01
                                      and (',' || s.VAI01C) like ('%%,' || cast(i.VAI01 as varchar(20)) || ',%%')))) %s
union all
select a.VAK01, a.VAA01, a.VAA07, p.VAA03, b.BCB02, c.BCK03 as BCK03A, p.VAA05, p.ABW01, p.VAA10,
       p.VAA15, p.BDP02,
       (select min(i.VAI04) from VAI1_2 i where i.VAK01 = a.VAK01) as VAI04,
       a.VAK08, a.VAK13, 2 as PARTS
from VAK1 a
join VAA1 p on p.VAA01 = a.VAA01
left join VAC1 b on b.VAC01 = a.VAA07
left join BCK1 c on c.BCK01 = b.BCK01A
where a.ACF01 = 1 and exists (select 1 from VAI1_2 i where i.VAK01 = a.VAK01)
  and not exists (select 1 from VAI1 i where i.VAK01 = a.VAK01)
  and not exists (select 1 from IAS1 s
                  where s.IAS31 = 1 and s.ACF01 = 1
                    and (s.VAK01 = a.VAK01
                         or exists (select 1 from VAI1_2 i
                                    where i.VAK01 = a.VAK01
                                      and (',' || s.VAI01C) like ('%%,' || cast(i.VAI01 as varchar(20)) || ',%%')))) %s
order by VAK13, VAK01

-- @2476 门诊结账单的单据及其是否已在提交的医保结算中(SETTLED 1), 参数: 条件两次(模块生成, 如 " and i.VAK01 in (401,402)")
select i.VAK01, i.VAI01, 1 as PARTS,
       case when exists (select 1 from IAS1 s
                         where s.IAS31 = 1 and s.ACF01 = 1
                           and (s.VAK01 = i.VAK01
                                or (',' || s.VAI01C) like ('%%,' || cast(i.VAI01 as varchar(20)) || ',%%')))
            then 1 else 0 end as SETTLED
from VAI1 i with(nolock)
where i.VAK01 is not null %s
union all
select i.VAK01, i.VAI01, 2 as PARTS,
       case when exists (select 1 from IAS1 s
                         where s.IAS31 = 1 and s.ACF01 = 1
                           and (s.VAK01 = i.VAK01
                                or (',' || s.VAI01C) like ('%%,' || cast(i.VAI01 as varchar(20)) || ',%%')))
            then 1 else 0 end as SETTLED
from VAI1_2 i with(nolock)
where i.VAK01 is not null %s
order by VAK01, PARTS, VAI01

-- @1499 一张结账单的费用明细, 参数: VAK01; V_VAJ_FULL/V_VAI_FULL 由调用方换成在用表或归档表
select i.VAI04, n.BDN02, y.BBY05, y.BBY06, f.ABF02, j.VAJ35, y.BBY08, j.VAJ23 as CountNexts,
       j.VAJ25, j.VAJ33, j.VAJ36 as SuitMoney, j.VAJ38 as FactMoney, j.VAJ36, j.VAJ38,
       j.VAJ36 - j.VAJ38 as yhje, cast(0 as numeric(18,4)) as jmyh, kc.BCK03,
       eb.BCE03 as BCE03B, kd.BCK03 as BCK03A, p.ABC02, ea.BCE03 as BCE03A, j.VAJ57, j.VAJ05,
       j.VAJ01, j.VAI01
from V_VAJ_FULL j
join V_VAI_FULL i on i.VAI01 = j.VAI01
join BBY1 y on y.BBY01 = j.BBY01
left join BDN1 n on n.BDN01 = y.BDN01
left join ABF1 f on f.ABF01 = y.ABF01
left join VAA1 p on p.VAA01 = j.VAA01
left join BCK1 kc on kc.BCK01 = j.BCK01C
left join BCK1 kd on kd.BCK01 = j.BCK01D
left join BCE1 ea on ea.BCE01 = j.BCE01A
left join BCE1 eb on eb.BCE01 = j.BCE01B
where i.VAK01 = %d
order by j.VAJ01

-- @2715 保险疾病检索: 绑定 :P0 保险机构与检索文本 :TextLike
select IAD03, IAD04, ABBRP, IAD01
from IAD1
where IAA01 = :P0 and ENABL = 1
  and (IAD03 like :TextLike or IAD04 like :TextLike or ABBRP like :TextLike)
order by IAD03

-- @2363 有门诊医保结算的病人检索(门诊退费与收费记录查询): 绑定 :P0 保险机构与检索文本 :TextLike
select a.VAA01, a.VAA05, a.VAA03, a.ABW01, a.VAA15
from VAA1 a
where exists (select 1 from IAS1 s join IAR1 r on r.IAR01 = s.IAR01
              where s.IAA01 = :P0 and s.ACF01 in (0, 1) and r.VAA01 = a.VAA01)
  and (a.VAA03 like :TextLike or a.VAA05 like :TextLike or a.ABBRP like :TextLike)
order by a.VAA03

-- @2364 门诊医保收退费记录(全部), 参数: IAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
order by IAS1.IAS28, IAS1.IAS01

-- @2365 病人的门诊医保收退费记录(全部), 参数: IAA01, VAA01, 开始时间, 结束时间; 调用方可接 " and 条件"
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.VAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'

-- @2366 在中心存在、本院未结账的门诊医保收退费记录, 参数: IAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
  and IAS1.IAS31 <> 0 and IAS1.VAK01 = 0
order by IAS1.IAS28, IAS1.IAS01

-- @2367 病人在中心存在、本院未结账的门诊医保收退费记录, 参数: IAA01, VAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.VAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
  and IAS1.IAS31 <> 0 and IAS1.VAK01 = 0
order by IAS1.IAS28, IAS1.IAS01

-- @2368 在本院和中心同时存在的门诊医保收退费记录, 参数: IAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
  and IAS1.IAS31 <> 0 and IAS1.VAK01 <> 0
order by IAS1.IAS28, IAS1.IAS01

-- @2369 病人在本院和中心同时存在的门诊医保收退费记录, 参数: IAA01, VAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.VAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
  and IAS1.IAS31 <> 0 and IAS1.VAK01 <> 0
order by IAS1.IAS28, IAS1.IAS01

-- @2370 未提交的门诊医保收退费记录, 参数: IAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s' and IAS1.IAS31 = 0
order by IAS1.IAS28, IAS1.IAS01

-- @2371 病人未提交的门诊医保收退费记录, 参数: IAA01, VAA01, 开始时间, 结束时间
select * from V_IAS1_OUTPT IAS1
where IAS1.IAA01 = %d and IAS1.VAA01 = %d and IAS1.IAS28 >= '%s' and IAS1.IAS28 < '%s'
  and IAS1.IAS31 = 0
order by IAS1.IAS28, IAS1.IAS01

-- @2229 一次住院的医保登记(最近的一条在前), 参数: VAE01
select * from IAR1 where VAA07 = %d and ACF01 = 2 order by IAR01 desc

-- @2239 住院登记的病人、住院、病区、科室、医生与预算(数据库版本 2.19.6 之前), 参数: VAE01
-- ABO01 is not kept by this hospital; OutDoctor is the doctor in charge once discharged.
select e.VAE01, a.VAA01, a.VAA04, a.VAA05, a.BDP02, a.ABW01, a.VAA10, a.VAA12, a.AAU01, a.VAA15,
       e.VAE02, e.VAE11, e.VAE19, cast(null as varchar(3)) as ABO01, e.VAE15,
       e.BCK01B as WardID, w.BCK02 as WardCode, w.BCK03 as WardName,
       e.BCK01A as InpDeptID, d.BCK02 as InDeptCode, d.BCK03 as InDeptName,
       e.BCQ04B as BedNo, e.VAE26, e.VAE27,
       case when e.VAE26 is not null then c.BCE03 end as OutDoctor,
       c.BCE02 as InDoctorCode, c.BCE03 as InDoctor,
       e.VAE83, e.VAE44, e.VAE58, e.VAE62, e.VAE63, e.VAE64, e.VAE68, e.VAE71, e.VAE72,
       b.VBM04, b.VBM05
from VAE1 e
join VAA1 a on a.VAA01 = e.VAA01
left join BCK1 w on w.BCK01 = e.BCK01B
left join BCK1 d on d.BCK01 = e.BCK01A
left join BCE1 c on c.BCE01 = e.BCE01A
left join VBM2 b on b.VAE01 = e.VAE01
where e.VAE01 = %d

-- @2468 住院登记的病人、住院、病区、科室、医生与预算(数据库版本 2.19.6 起), 参数: VAE01
-- A stay keeps one ward and one department here (no transfers are recorded): the ward at
-- admission is the stay's ward and there is no new department. ABO01, BCQ04A, ABR01, ABV01
-- and ACK01 are not kept by this hospital.
select e.VAE01, a.VAA01, a.VAA04, a.VAA05, a.BDP02, a.ABW01, a.VAA10, a.VAA12, a.AAU01, a.VAA15,
       e.VAE02, e.VAE11, e.VAE19, cast(null as varchar(3)) as ABO01, e.VAE15,
       e.BCK01B as WardID, w.BCK02 as WardCode, w.BCK03 as WardName,
       e.BCK01A as InpDeptID, d.BCK02 as InDeptCode, d.BCK03 as InDeptName,
       e.BCQ04B as BedNo, e.VAE26, e.VAE27,
       case when e.VAE26 is not null then c.BCE03 end as OutDoctor,
       c.BCE02 as InDoctorCode, c.BCE03 as InDoctor,
       e.VAE83, e.VAE44, e.VAE58, e.VAE62, e.VAE63, e.VAE64, e.VAE68, e.VAE71, e.VAE72,
       b.VBM04, b.VBM05,
       e.BCK01B as InWardID, w.BCK02 as InWardCode, w.BCK03 as InWardName,
       cast(null as integer) as InpDeptID_New, cast(null as varchar(10)) as InDeptCode_New,
       cast(null as varchar(64)) as InDeptName_New, cast(null as varchar(20)) as BCQ04A,
       cast(null as varchar(2)) as ABR01, cast(null as varchar(2)) as ABV01,
       cast(null as varchar(2)) as ACK01,
       e.VAE94, e.VAE95, e.VAE96, e.VAE97, e.VAE98
from VAE1 e
join VAA1 a on a.VAA01 = e.VAA01
left join BCK1 w on w.BCK01 = e.BCK01B
left join BCK1 d on d.BCK01 = e.BCK01A
left join BCE1 c on c.BCE01 = e.BCE01A
left join VBM2 b on b.VAE01 = e.VAE01
where e.VAE01 = %d

-- @2375 保存住院预算(命名参数): VAE01, VBM08, VBM09, VBM10; VBM2 有 VBM15 列时另加 VBM15 至 VBM19
exec Insur_VBM2_Save :VAE01, :VBM08, :VBM09, :VBM10, :VBM15, :VBM16, :VBM17, :VBM18, :VBM19

-- @2383 解除一次住院的费用上传锁, 参数: IAA01, VAE01
-- The stays being uploaded are the parameter value, each VAE01 between commas (",12,15,");
-- an upload takes its stay by appending "12," to the value only when ",12," is not in it.
update IAJ1
set IAJ05 = replace(IAJ05, ',' || cast(%1:d as varchar(20)) || ',', ',')
where IAA01 = %0:d and IAJ03 = '住院费用上传' and IAJ04 = '当前正在上传费用的病人列表'

-- @2478 住院病人检索(医保住院独立结算窗口): 绑定检索文本 :TextLike; 每次住院带其最近一条未取消的医保登记(无登记时 IAR01 为 0)
select e.VAE01, e.VAE94, e.VAE44, a.VAA05, a.ABW01, a.VAA12, e.VAE46, a.VAA15, a.BDP02, e.VAE11,
       e.VAE26, e.VAE27, d.BCK03 as InDept, c.BCE03 as BCE03C, w.BCK03 as InWard, e.BCQ04B,
       a.VAA01, a.VAA04, coalesce(r.IAR01, 0) as IAR01, coalesce(r.IAA01, 0) as IAA01, r.IAB02,
       r.IAK04, r.IAK05, r.IAI03, r.IAR43, r.IAR33, r.IAR45, r.IAR25, r.IAD03, r.IAD04, r.IAC02,
       r.IAC03, r.IAK22, r.IAR27, r.IAR29, r.IAR30, r.IAR31
from VAE1 e
join VAA1 a on a.VAA01 = e.VAA01
left join BCK1 d on d.BCK01 = e.BCK01A
left join BCK1 w on w.BCK01 = e.BCK01B
left join BCE1 c on c.BCE01 = e.BCE01A
left join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                               where x.VAA07 = e.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
where e.VAE94 like :TextLike or a.VAA04 like :TextLike or a.VAA05 like :TextLike
   or a.ABBRP like :TextLike
order by e.VAE11 desc, e.VAE01 desc

-- @2479 一次住院的医院结账记录(单据在用表或归档表), 参数: 条件两次(模块生成, 如 " and a.VAA07 = 12")
select a.VAK01, (select min(i.VAI04) from VAI1 i where i.VAK01 = a.VAK01) as VAI04, a.FAB03,
       a.VAK21, a.VAK23, a.VAK08, a.VAK07, a.VAK21 - a.VAK23 as yhje,
       cast(0 as numeric(18,4)) as jmyh, e.BCE03 as BCE03A, a.VAK13, a.VAK17, 1 as PARTS
from VAK1 a
left join BCE1 e on e.BCE01 = a.BCE01
where a.ACF01 = 2 and not exists (select 1 from VAI1_2 i where i.VAK01 = a.VAK01) %s
union all
select a.VAK01, (select min(i.VAI04) from VAI1_2 i where i.VAK01 = a.VAK01) as VAI04, a.FAB03,
       a.VAK21, a.VAK23, a.VAK08, a.VAK07, a.VAK21 - a.VAK23 as yhje,
       cast(0 as numeric(18,4)) as jmyh, e.BCE03 as BCE03A, a.VAK13, a.VAK17, 2 as PARTS
from VAK1 a
left join BCE1 e on e.BCE01 = a.BCE01
where a.ACF01 = 2 and exists (select 1 from VAI1_2 i where i.VAK01 = a.VAK01) %s
order by VAK13, VAK01

-- @2230 一次住院的医保结算(已红冲或退费的不列出), 参数: IAA01, VAE01
-- IAS30 1 marks a mid-stay settlement; the settlements of a stay are found through their IAR1.
select coalesce(s.IAS30, 0) as "结算类型", s.IAR01 as "保险就诊登记ID", s.IAS01 as "ID",
       s.IAS12 as "医保结算号", s.IAS37 as "本次结算总额", s.IAS39 as "医保返回费用总额",
       s.IAS45 as "统筹支付", s.IAS46 as "个人账户支付", s.IAS40 as "现金支付",
       coalesce(s.IAR25, r.IAR25) as "社保登记号", s.IAS28 as "结算时间", s.BCE03 as "操作员"
from IAS1 s
join IAR1 r on r.IAR01 = s.IAR01
where s.IAA01 = %d and r.VAA07 = %d and r.ACF01 = 2 and s.ACF01 = 2 and s.IAS31 in (0, 1)
order by s.IAS28, s.IAS01

-- @2231 在院社保病人(未出院结账; 数据库版本 2.19.6 之前), 参数: IAA01(0 所有保险机构, -1 无行, 只取结构)
-- The window appends " and VAE1.VAE01=%d" to fix the list on one stay, so the text ends with
-- its where clause. A stay is insured by its latest IAR1 row that is not cancelled.
select a.VAA04 as VAA04,
       cast(case VAE1.VAE44 when 1 then '在院' when 2 then '出院' else '出院结账' end
            as varchar(20)) as Status,
       a.VAA05, a.ABW01, r.IAK05, r.IAR25, r.IAR46, VAE1.VAE84, a.BDP02, d.BCK03 as InDept,
       w.BCK03 as InWard, VAE1.BCQ04B, r.IAA01,
       (select min(i.IAI04) from IAI1 i where i.IAA01 = r.IAA01 and i.IAI03 = r.IAI03) as IAI04,
       (select min(b.IAB03) from IAB1 b where b.IAA01 = r.IAA01 and b.IAB02 = r.IAB02) as IAB03,
       VAE1.VAE11, VAE1.VAE26, VAE1.VAE01, r.IAR43, r.IAR13, a.VAA15, a.VAA01, r.IAR01,
       r.ACF01, r.VAA07, r.IAB02, r.IAK04, r.IAK06, r.IAR10, r.IAR11, r.IAR12, r.IAR14, r.IAR15,
       r.IAR16, r.IAR17, r.IAR18, r.IAR19, r.IAR20, r.IAR21, r.IAR22, r.IAI03, r.IAR24, r.IAR26,
       r.IAR27, r.IAR28, r.IAR29, r.IAR30, r.IAR31, r.IAR32, r.IAR33, r.IAR34, r.IAR35, r.IAC02,
       r.IAC03, r.IAD03, r.IAD04, r.IAR40, r.IAR41, r.IAK22, r.IAR44, r.IAR45, r.Memo,
       r.Cli_IAI03, r.IAR47, r.IAR48, r.IAR49, r.IAR50, r.IAR51, r.IAR52, r.IAR53, r.IAR54,
       r.IAR55, r.IAR56, r.IAR57, r.IAR58, r.IAR59, r.IAR60, r.IAR61, r.IAR62, r.IAR63, r.IAR64,
       r.IAR65, r.IAR66, r.IAR67, r.IAR68, r.IAR69, r.IAR70, r.IAR71, r.IAR72, r.IAR73, r.IAR74,
       r.IAR75
from VAE1
join VAA1 a on a.VAA01 = VAE1.VAA01
join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                          where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
left join BCK1 d on d.BCK01 = VAE1.BCK01A
left join BCK1 w on w.BCK01 = VAE1.BCK01B
where VAE1.VAE44 < 3 and (%0:d = 0 or r.IAA01 = %0:d)

-- @2485 在院社保病人(未出院结账; 数据库版本 2.19.6 起, 住院号为 VAE94), 参数: IAA01(0 所有保险机构, -1 无行, 只取结构)
-- The window appends " and VAE1.VAE01=%d" to fix the list on one stay, so the text ends with
-- its where clause. A stay is insured by its latest IAR1 row that is not cancelled.
select coalesce(VAE1.VAE94, a.VAA04) as VAA04,
       cast(case VAE1.VAE44 when 1 then '在院' when 2 then '出院' else '出院结账' end
            as varchar(20)) as Status,
       a.VAA05, a.ABW01, r.IAK05, r.IAR25, r.IAR46, VAE1.VAE84, a.BDP02, d.BCK03 as InDept,
       w.BCK03 as InWard, VAE1.BCQ04B, r.IAA01,
       (select min(i.IAI04) from IAI1 i where i.IAA01 = r.IAA01 and i.IAI03 = r.IAI03) as IAI04,
       (select min(b.IAB03) from IAB1 b where b.IAA01 = r.IAA01 and b.IAB02 = r.IAB02) as IAB03,
       VAE1.VAE11, VAE1.VAE26, VAE1.VAE01, r.IAR43, r.IAR13, a.VAA15, a.VAA01, r.IAR01,
       r.ACF01, r.VAA07, r.IAB02, r.IAK04, r.IAK06, r.IAR10, r.IAR11, r.IAR12, r.IAR14, r.IAR15,
       r.IAR16, r.IAR17, r.IAR18, r.IAR19, r.IAR20, r.IAR21, r.IAR22, r.IAI03, r.IAR24, r.IAR26,
       r.IAR27, r.IAR28, r.IAR29, r.IAR30, r.IAR31, r.IAR32, r.IAR33, r.IAR34, r.IAR35, r.IAC02,
       r.IAC03, r.IAD03, r.IAD04, r.IAR40, r.IAR41, r.IAK22, r.IAR44, r.IAR45, r.Memo,
       r.Cli_IAI03, r.IAR47, r.IAR48, r.IAR49, r.IAR50, r.IAR51, r.IAR52, r.IAR53, r.IAR54,
       r.IAR55, r.IAR56, r.IAR57, r.IAR58, r.IAR59, r.IAR60, r.IAR61, r.IAR62, r.IAR63, r.IAR64,
       r.IAR65, r.IAR66, r.IAR67, r.IAR68, r.IAR69, r.IAR70, r.IAR71, r.IAR72, r.IAR73, r.IAR74,
       r.IAR75
from VAE1
join VAA1 a on a.VAA01 = VAE1.VAA01
join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                          where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
left join BCK1 d on d.BCK01 = VAE1.BCK01A
left join BCK1 w on w.BCK01 = VAE1.BCK01B
where VAE1.VAE44 < 3 and (%0:d = 0 or r.IAA01 = %0:d)

-- @2295 出院结账的社保病人(数据库版本 2.19.6 之前), 参数: IAA01(0 所有保险机构), 条件(模块生成, 如 "and VAE1.VAE26 Between '2026-12-01 0:00:00' and '2026-12-13 23:59:59'")
select a.VAA04 as VAA04,
       cast(case VAE1.VAE44 when 1 then '在院' when 2 then '出院' else '出院结账' end
            as varchar(20)) as Status,
       a.VAA05, a.ABW01, r.IAK05, r.IAR25, r.IAR46, VAE1.VAE84, a.BDP02, d.BCK03 as InDept,
       w.BCK03 as InWard, VAE1.BCQ04B, r.IAA01,
       (select min(i.IAI04) from IAI1 i where i.IAA01 = r.IAA01 and i.IAI03 = r.IAI03) as IAI04,
       (select min(b.IAB03) from IAB1 b where b.IAA01 = r.IAA01 and b.IAB02 = r.IAB02) as IAB03,
       VAE1.VAE11, VAE1.VAE26, VAE1.VAE01, r.IAR43, r.IAR13, a.VAA15, a.VAA01, r.IAR01,
       r.ACF01, r.VAA07, r.IAB02, r.IAK04, r.IAK06, r.IAR10, r.IAR11, r.IAR12, r.IAR14, r.IAR15,
       r.IAR16, r.IAR17, r.IAR18, r.IAR19, r.IAR20, r.IAR21, r.IAR22, r.IAI03, r.IAR24, r.IAR26,
       r.IAR27, r.IAR28, r.IAR29, r.IAR30, r.IAR31, r.IAR32, r.IAR33, r.IAR34, r.IAR35, r.IAC02,
       r.IAC03, r.IAD03, r.IAD04, r.IAR40, r.IAR41, r.IAK22, r.IAR44, r.IAR45, r.Memo,
       r.Cli_IAI03, r.IAR47, r.IAR48, r.IAR49, r.IAR50, r.IAR51, r.IAR52, r.IAR53, r.IAR54,
       r.IAR55, r.IAR56, r.IAR57, r.IAR58, r.IAR59, r.IAR60, r.IAR61, r.IAR62, r.IAR63, r.IAR64,
       r.IAR65, r.IAR66, r.IAR67, r.IAR68, r.IAR69, r.IAR70, r.IAR71, r.IAR72, r.IAR73, r.IAR74,
       r.IAR75
from VAE1
join VAA1 a on a.VAA01 = VAE1.VAA01
join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                          where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
left join BCK1 d on d.BCK01 = VAE1.BCK01A
left join BCK1 w on w.BCK01 = VAE1.BCK01B
where VAE1.VAE44 = 3 and (%0:d = 0 or r.IAA01 = %0:d) %1:s

-- @2486 出院结账的社保病人(数据库版本 2.19.6 起, 住院号为 VAE94), 参数: IAA01(0 所有保险机构), 条件(模块生成, 如 "and VAE1.VAE85 Between ...")
select coalesce(VAE1.VAE94, a.VAA04) as VAA04,
       cast(case VAE1.VAE44 when 1 then '在院' when 2 then '出院' else '出院结账' end
            as varchar(20)) as Status,
       a.VAA05, a.ABW01, r.IAK05, r.IAR25, r.IAR46, VAE1.VAE84, a.BDP02, d.BCK03 as InDept,
       w.BCK03 as InWard, VAE1.BCQ04B, r.IAA01,
       (select min(i.IAI04) from IAI1 i where i.IAA01 = r.IAA01 and i.IAI03 = r.IAI03) as IAI04,
       (select min(b.IAB03) from IAB1 b where b.IAA01 = r.IAA01 and b.IAB02 = r.IAB02) as IAB03,
       VAE1.VAE11, VAE1.VAE26, VAE1.VAE01, r.IAR43, r.IAR13, a.VAA15, a.VAA01, r.IAR01,
       r.ACF01, r.VAA07, r.IAB02, r.IAK04, r.IAK06, r.IAR10, r.IAR11, r.IAR12, r.IAR14, r.IAR15,
       r.IAR16, r.IAR17, r.IAR18, r.IAR19, r.IAR20, r.IAR21, r.IAR22, r.IAI03, r.IAR24, r.IAR26,
       r.IAR27, r.IAR28, r.IAR29, r.IAR30, r.IAR31, r.IAR32, r.IAR33, r.IAR34, r.IAR35, r.IAC02,
       r.IAC03, r.IAD03, r.IAD04, r.IAR40, r.IAR41, r.IAK22, r.IAR44, r.IAR45, r.Memo,
       r.Cli_IAI03, r.IAR47, r.IAR48, r.IAR49, r.IAR50, r.IAR51, r.IAR52, r.IAR53, r.IAR54,
       r.IAR55, r.IAR56, r.IAR57, r.IAR58, r.IAR59, r.IAR60, r.IAR61, r.IAR62, r.IAR63, r.IAR64,
       r.IAR65, r.IAR66, r.IAR67, r.IAR68, r.IAR69, r.IAR70, r.IAR71, r.IAR72, r.IAR73, r.IAR74,
       r.IAR75
from VAE1
join VAA1 a on a.VAA01 = VAE1.VAA01
join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                          where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
left join BCK1 d on d.BCK01 = VAE1.BCK01A
left join BCK1 w on w.BCK01 = VAE1.BCK01B
where VAE1.VAE44 = 3 and (%0:d = 0 or r.IAA01 = %0:d) %1:s

-- @2487 社保病人检索(在院或出院结账; 数据选择): 绑定 :P0 保险机构(0 或空为所有)与检索文本 :TextLike; 列同 2485
select coalesce(VAE1.VAE94, a.VAA04) as VAA04,
       cast(case VAE1.VAE44 when 1 then '在院' when 2 then '出院' else '出院结账' end
            as varchar(20)) as Status,
       a.VAA05, a.ABW01, r.IAK05, r.IAR25, r.IAR46, VAE1.VAE84, a.BDP02, d.BCK03 as InDept,
       w.BCK03 as InWard, VAE1.BCQ04B, r.IAA01,
       (select min(i.IAI04) from IAI1 i where i.IAA01 = r.IAA01 and i.IAI03 = r.IAI03) as IAI04,
       (select min(b.IAB03) from IAB1 b where b.IAA01 = r.IAA01 and b.IAB02 = r.IAB02) as IAB03,
       VAE1.VAE11, VAE1.VAE26, VAE1.VAE01, r.IAR43, r.IAR13, a.VAA15, a.VAA01, r.IAR01,
       r.ACF01, r.VAA07, r.IAB02, r.IAK04, r.IAK06, r.IAR10, r.IAR11, r.IAR12, r.IAR14, r.IAR15,
       r.IAR16, r.IAR17, r.IAR18, r.IAR19, r.IAR20, r.IAR21, r.IAR22, r.IAI03, r.IAR24, r.IAR26,
       r.IAR27, r.IAR28, r.IAR29, r.IAR30, r.IAR31, r.IAR32, r.IAR33, r.IAR34, r.IAR35, r.IAC02,
       r.IAC03, r.IAD03, r.IAD04, r.IAR40, r.IAR41, r.IAK22, r.IAR44, r.IAR45, r.Memo,
       r.Cli_IAI03, r.IAR47, r.IAR48, r.IAR49, r.IAR50, r.IAR51, r.IAR52, r.IAR53, r.IAR54,
       r.IAR55, r.IAR56, r.IAR57, r.IAR58, r.IAR59, r.IAR60, r.IAR61, r.IAR62, r.IAR63, r.IAR64,
       r.IAR65, r.IAR66, r.IAR67, r.IAR68, r.IAR69, r.IAR70, r.IAR71, r.IAR72, r.IAR73, r.IAR74,
       r.IAR75
from VAE1
join VAA1 a on a.VAA01 = VAE1.VAA01
join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x
                          where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2)
left join BCK1 d on d.BCK01 = VAE1.BCK01A
left join BCK1 w on w.BCK01 = VAE1.BCK01B
where (coalesce(:P0, 0) = 0 or r.IAA01 = :P0)
  and (VAE1.VAE94 like :TextLike or a.VAA04 like :TextLike or a.VAA05 like :TextLike
       or a.ABBRP like :TextLike or r.IAK05 like :TextLike or r.IAR25 like :TextLike)
order by VAE1.VAE11 desc, VAE1.VAE01 desc

-- @2277 一次住院的费用明细(在用表与归档表), 参数: 费用所用保险机构(IAA01 或其 IAA01A), VAE01, 条件(模块生成, 用命名参数, 如 "VAJ46 Between :FeeBegin and :FeeEnd and VAJ1.VAJ05 < 3")
-- The condition may name VAJ1 (the stay's fee rows), BBY1 (the charge item), IAM1 (its match at
-- the institution), IAH1 (the matched centre item), IAQ1 (upload flags) and VAJ46; it stands in
-- both halves. IAH04C shows the 不上传 mark; VAJ38B is what the row books (0 once refunded).
select VAJ1.VAJ01 as VAJ01, VAJ1.VAJ39, BBY1.BBY04, BBY1.BBY05, BBY1.BBY06, coalesce(IAQ1.IAQ02, 0) as IAQ02,
       IAQ1.IAQ07, IAQ1.IAQ08, IAQ1.IAQ09, f.ABF02, BBY1.AAS01, BBY1.BAP02, VAJ1.VAJ23, VAJ1.VAJ24,
       VAJ1.VAJ25, VAJ1.VAJ35,
       case when VAJ1.VAJ05 < 3 then VAJ1.VAJ38 else cast(0 as numeric(18,4)) end as VAJ38B,
       VAJ1.VAJ38, eb.BCE03 as BCE03B, ec.BCE03 as BCE03C, kc.BCK03 as BCK03C,
       kd.BCK03 as BCK03D, VAJ1.VAJ46 as VAJ46, IAH1.IAH04, IAH1.IAH05, IAH1.IAF03, IAH1.IAE03,
       cast(case when IAQ1.IAH04 = '不上传' then IAQ1.IAH04 else '' end as varchar(50)) as IAH04C
from VAJ1 VAJ1
join BBY1 BBY1 on BBY1.BBY01 = VAJ1.BBY01
left join IAM1 IAM1 on IAM1.IAA01 = %0:d and IAM1.BBY01 = VAJ1.BBY01
left join IAH1 IAH1 on IAH1.IAH01 = IAM1.IAH01
left join IAQ1 IAQ1 on IAQ1.VAJ01 = VAJ1.VAJ01
left join ABF1 f on f.ABF01 = BBY1.ABF01
left join BCE1 eb on eb.BCE01 = VAJ1.BCE01B
left join BCE1 ec on ec.BCE01 = VAJ1.BCE01C
left join BCK1 kc on kc.BCK01 = VAJ1.BCK01C
left join BCK1 kd on kd.BCK01 = VAJ1.BCK01D
where VAJ1.VAA07 = %1:d and VAJ1.ACF01 = 2 and (%2:s)
union all
select VAJ1.VAJ01, VAJ1.VAJ39, BBY1.BBY04, BBY1.BBY05, BBY1.BBY06, coalesce(IAQ1.IAQ02, 0) as IAQ02,
       IAQ1.IAQ07, IAQ1.IAQ08, IAQ1.IAQ09, f.ABF02, BBY1.AAS01, BBY1.BAP02, VAJ1.VAJ23, VAJ1.VAJ24,
       VAJ1.VAJ25, VAJ1.VAJ35,
       case when VAJ1.VAJ05 < 3 then VAJ1.VAJ38 else cast(0 as numeric(18,4)) end as VAJ38B,
       VAJ1.VAJ38, eb.BCE03 as BCE03B, ec.BCE03 as BCE03C, kc.BCK03 as BCK03C,
       kd.BCK03 as BCK03D, VAJ1.VAJ46, IAH1.IAH04, IAH1.IAH05, IAH1.IAF03, IAH1.IAE03,
       cast(case when IAQ1.IAH04 = '不上传' then IAQ1.IAH04 else '' end as varchar(50)) as IAH04C
from VAJ1_2 VAJ1
join BBY1 BBY1 on BBY1.BBY01 = VAJ1.BBY01
left join IAM1 IAM1 on IAM1.IAA01 = %0:d and IAM1.BBY01 = VAJ1.BBY01
left join IAH1 IAH1 on IAH1.IAH01 = IAM1.IAH01
left join IAQ1 IAQ1 on IAQ1.VAJ01 = VAJ1.VAJ01
left join ABF1 f on f.ABF01 = BBY1.ABF01
left join BCE1 eb on eb.BCE01 = VAJ1.BCE01B
left join BCE1 ec on ec.BCE01 = VAJ1.BCE01C
left join BCK1 kc on kc.BCK01 = VAJ1.BCK01C
left join BCK1 kd on kd.BCK01 = VAJ1.BCK01D
where VAJ1.VAA07 = %1:d and VAJ1.ACF01 = 2 and (%2:s)
order by VAJ46, VAJ01

-- @2390 一条费用明细的上传状态(总有一行; 无记录时为 0), 参数: VAJ01
select coalesce(max(IAQ02), 0) as IAQ02, coalesce(max(IAS01), 0) as IAS01 from IAQ1 where VAJ01 = %d

-- @2279 保存费用自费标志: XML文档(Root/VAJ1/Ie, 属性 VAJ01 与 IsOwnPay "0"/"1")绑定为 :Document
exec Insur_VAJ1_OwnPay :Document

-- @134 偿付类别
select AAS01, AAS02 from AAS1 order by AAS01

-- @135 收据费别检索(数据选择): 绑定检索文本 :TextLike
select ABF01, ABF02 from ABF1
where ABF01 like :TextLike or ABF02 like :TextLike
order by ROWNR, ABF01

-- @2243 清除一次住院的本地医保信息(转自费), 参数: IAR01, VAE01, VAA01; 已有医保结算的住院拒绝
exec Insur_Inpatient_Clear %d, %d, %d

-- 保险机构与脚本导出

-- @2157 新增或修改保险机构(命名参数, 按 IAA01)
exec Insur_IAA1_Save :IAA01, :IAA02, :IAA03, :IAA04, :IAA05, :IAA06, :IAA07, :IAA08, :IAA09, :ROWNR, :ENABL, :RONLY, :IAA01A

-- @2249 保险机构的纵表列定义, 参数: IAA01, 对象名(如 IAT1)
select IAP01, IAA01, IAP04, ROWNR, IAP05, IAP06, IAP07, IAP08, IAP09, IAP10, IAP11
from IAP1
where IAA01 = %d and IAP04 = '%s'
order by ROWNR, IAP01
