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

-- @2179 保存报销比例(命名参数, 全部绑定); IAV01 为0时按(IAA01, ACF01, IAW03, IAK25)找已有的行修改, 没有才新增
exec Insur_IAV1_Save :ACF01, :IAK25, :IAW03, :IAV05, :IAV06, :IAA01, :IAV01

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

-- @2300 保险字典项目(数据选择): 绑定 :P0 保险机构 IAA01, :P1 字典分类值 IAX10(2 中心人员字典, 3 中心科室字典)
select a.IAX01, a.IAX04, a.IAX05, a.ABBRP, a.ABBRW, a.IAX09
from IAX1 a
left join IAX1 b on b.IAX01 = a.IAX01A
where a.IAA01 = :P0 and coalesce(a.IAX01A, 0) > 0 and coalesce(b.IAX10, a.IAX10) = :P1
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

-- 收费项目对应
-- The hospital lists of the matching window share one column set for the three item types
-- (drug, charge item and material columns; those the demo hospital does not keep come from
-- the nearest column it does). IAM06_Color is the item's lowest review state at the
-- institution, null when unmatched. Texts a person types reach these statements only as
-- bound values (:TextLike, :KeyLike and the like), never as statement text.

-- @2507 医院项目检索(对码查询): 绑定 :TextLike 检索文本('%'+关键字+'%', 关键字中的 ! % _ 前加 !), :P1 项目类别, :P2 保险机构; 项目类别 1 药品(西药、中成药、中草药), 2 收费项目, 3 材料
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = :P2 and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = :P1
  and (b.BBY04 like :TextLike escape '!' or b.BBY05 like :TextLike escape '!'
       or b.BBX05 like :TextLike escape '!' or b.ABBRP like :TextLike escape '!'
       or b.ABBRW like :TextLike escape '!' or b.BBY10 like :TextLike escape '!')
order by b.BBY04, b.BBY01

-- @2174 未对码的医院项目, 参数: IAA01, 项目类别
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and not exists (select 1 from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01)
order by b.BBY04, b.BBY01

-- @2175 已对码的医院项目(重复对码的在前), 参数: IAA01, 项目类别
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and exists (select 1 from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01)
order by case when (select count(*) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) > 1
              then 0 else 1 end, b.BBY04, b.BBY01

-- @2176 某一审核状态的已对码医院项目, 参数: IAA01, 项目类别, 审核状态 IAM06(0 未上传, 1 待审核, 2 通过, 3 未通过)
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and exists (select 1 from IAM1 m
              where m.IAA01 = %0:d and m.BBY01 = b.BBY01 and m.IAM06 = %2:d)
order by b.BBY04, b.BBY01

-- @2185 已上传至中心的已对码医院项目(审核状态 1 至 3), 参数: IAA01, 项目类别
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and exists (select 1 from IAM1 m
              where m.IAA01 = %0:d and m.BBY01 = b.BBY01 and m.IAM06 in (1, 2, 3))
order by b.BBY04, b.BBY01

-- @2316 整理对码错误的项目(在 2319 之前执行), 参数: IAA01, 项目类别
-- A match whose centre item id is gone but whose centre code the catalogue still lists (the
-- catalogue was loaded again under new ids) is tied to that item again; what remains without
-- a catalogue row is what 2319 lists.
update IAM1
set IAH01 = (select min(h.IAH01) from IAH1 h where h.IAA01 = IAM1.IAA01 and h.IAH04 = IAM1.IAH04)
where IAA01 = %0:d
  and not exists (select 1 from IAH1 h where h.IAH01 = IAM1.IAH01 and h.IAA01 = IAM1.IAA01)
  and exists (select 1 from IAH1 h where h.IAA01 = IAM1.IAA01 and h.IAH04 = IAM1.IAH04)
  and BBY01 in (select b.BBY01 from BBY1 b
                where case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3
                           else 2 end = %1:d)

-- @2319 对码错误的医院项目(关联的中心项目已不在中心目录中), 参数: IAA01, 项目类别
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and exists (select 1 from IAM1 m
              where m.IAA01 = %0:d and m.BBY01 = b.BBY01
                and not exists (select 1 from IAH1 h where h.IAH01 = m.IAH01 and h.IAA01 = %0:d))
order by b.BBY04, b.BBY01

-- @2472 停用的对码项目(中心项目的截止日期 IAH46 已过), 参数: IAA01, 项目类别
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = %0:d and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = %1:d
  and exists (select 1 from IAM1 m join IAH1 h on h.IAH01 = m.IAH01
              where m.IAA01 = %0:d and m.BBY01 = b.BBY01 and h.IAH46 < getdate())
order by b.BBY04, b.BBY01

-- @2344 根据关联的中心项目查找医院项目: 绑定 :P0 保险机构, :P1 项目类别; 条件各为一个绑定值, 空(null 或 '')为不限: :KeyLike 中心项目编码、名称或拼音码('%'+关键字+'%', ! % _ 前加 !), :IAW03 偿付费别, :IAF03 保险费别, :IAE03 赔付类型('--' 为未设置)
select b.BBY01, b.BDN01, b.ABF01,
       (select min(m.IAM06) from IAM1 m where m.IAA01 = :P0 and m.BBY01 = b.BBY01) as IAM06_Color,
       b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY06, b.BBY08, b.BDG02, b.BAP02,
       cast(null as varchar(20)) as BAG03, b.BBY08 as BDG02A, b.BCT19 as BAG05,
       b.BBY08 as BDG02B, b.BCT19 as BAG07, b.BCT18 as BDG02C, b.BAG09, b.BBY08 as BAG40,
       b.BCT19 as BAG41, b.BBY25, b.BBY25 as BAG18, b.BBY25 as BAG23, b.BBY25 as BAG19, b.BAG11,
       0 as BAG13, b.BCT15 as BAG15, b.BBE02, f.ABF02, b.BBY10, b.BBY11, b.BBY29, b.BCT30,
       b.BCT18, b.BCT19, b.BBY25 as BCT20, b.BBY25 as BCT23, 0 as BCT08,
       case when b.BDN01 = '7' then 1 else 0 end as BCT06, b.BCT15, b.BAG11 as ACN02
from BBY1 b
left join ABF1 f on f.ABF01 = b.ABF01
where b.ENABL = 1
  and case when b.BDN01 in ('1', '2', '3') then 1 when b.BDN01 = '7' then 3 else 2 end = :P1
  and exists (select 1 from IAM1 m join IAH1 on IAH1.IAH01 = m.IAH01
              where m.IAA01 = :P0 and m.BBY01 = b.BBY01
                and (coalesce(:KeyLike, '') = '' or IAH1.IAH04 like :KeyLike escape '!'
                     or IAH1.IAH05 like :KeyLike escape '!' or IAH1.ABBRP like :KeyLike escape '!')
                and (coalesce(:IAW03, '') = ''
                     or (:IAW03 = '--' and coalesce(IAH1.IAW03, '') = '') or IAH1.IAW03 = :IAW03)
                and (coalesce(:IAF03, '') = ''
                     or (:IAF03 = '--' and coalesce(IAH1.IAF03, '') = '') or IAH1.IAF03 = :IAF03)
                and (coalesce(:IAE03, '') = ''
                     or (:IAE03 = '--' and coalesce(IAH1.IAE03, '') = '') or IAH1.IAE03 = :IAE03))
order by b.BBY04, b.BBY01

-- @2163 医院项目的对码信息(每条对码一行; 多于一行为重复对码), 参数: IAA01, BBY01
-- A match whose centre item is gone still shows, with the code it was matched to.
select a.IAA03, m.IAM10, m.IAM11, m.IAM12, m.IAM13, coalesce(h.IAH04, m.IAH04) as IAH04,
       h.IAH05, h.IAH06, h.IAH07, h.IAH14, h.IAH48, h.IAH15, h.IAH16, m.IAM17,
       coalesce(m.IAF03, h.IAF03) as IAF03, f.IAF04, coalesce(m.IAE03, h.IAE03) as IAE03, e.IAE04,
       h.IAH17, h.IAH18, h.IAH41, h.IAH33, h.IAH25, h.IAH32, h.IAH36, h.IAH43, h.IAH44, h.IAH46,
       h.IAH42, m.IAM06, m.IAM07, m.BCE03, m.IAM16, m.IAA01, m.IAM01, m.IAH01, m.IAM05, m.IAM08,
       coalesce(m.IAW03, h.IAW03) as IAW03, m.BBY01
from IAM1 m
left join IAA1 a on a.IAA01 = m.IAA01
left join IAH1 h on h.IAH01 = m.IAH01
left join IAF1 f on f.IAA01 = m.IAA01 and f.IAF03 = coalesce(m.IAF03, h.IAF03)
left join IAE1 e on e.IAA01 = m.IAA01 and e.IAE03 = coalesce(m.IAE03, h.IAE03)
where m.IAA01 = %0:d and m.BBY01 = %1:d
order by m.IAM01

-- @2164 中心项目的偿付费别与人员类别报销比例, 参数: IAH01
select w.IAW04, v.IAK25 as IAK25B,
       cast(case v.ACF01 when 1 then '门诊' when 2 then '住院' else '门诊和住院' end
            as varchar(20)) as ACF03,
       v.IAV05, 1 - coalesce(v.IAV05, 0) as FundPayRate
from IAH1 h
join IAV1 v on v.IAA01 = h.IAA01 and v.IAW03 = h.IAW03
left join IAW1 w on w.IAA01 = h.IAA01 and w.IAW03 = h.IAW03
where h.IAH01 = %d
order by v.ACF01, v.IAK25

-- @2198 自动对码: 医院项目以标准编码(BBY10)对应中心目录的有效项目编码(IAH04), 生成对码并记入历史; 参数: IAA01; 返回本次对码的 BBY04, BBY05, IAH04, IAH05, IAH06
exec Insur_IAM1_AutoMatch %d

-- @2514 中心药品目录是否有重复的国药准字号(列 isRepeated 1 有, 0 无), 参数: IAA01
select case when exists (select 1 from IAH1
                         where IAA01 = %0:d and coalesce(IAH36, '') <> ''
                           and (IAH46 is null or IAH46 > getdate())
                         group by IAH36 having count(*) > 1)
            then 1 else 0 end as isRepeated

-- @2173 删除一条对码, 历史中记为已删除(IAM06 4), 参数: IAM01(0 不删除)
exec Insur_IAM1_Delete %d

-- @2172 保存对码信息: XML文档(Root/IAM1)绑定为 :Document; 每条同时记入历史 IAM2
exec Insur_IAM1_Save :Document

-- @2496 保存疾病对码信息: XML文档(Root/IBO1)绑定为 :Document
exec Insur_IBO1_Save :Document

-- @2461 医院项目的历史对码信息, 参数: IAA01, BBY01
select m.IAM06, m.IAM10, m.BBY01, b.BBY04, b.BBY05, b.BBY06, b.BBY08, b.BBE02,
       m.IAH01, coalesce(h.IAH04, m.IAH04) as IAH04, h.IAH05, h.IAH14, h.IAH16, h.IAH32,
       h.IAH49, h.IAH45, h.IAH46, m.IAM17, m.IAM07, m.IAM16, m.BCE03, m.IAM01
from IAM2 m
join BBY1 b on b.BBY01 = m.BBY01
left join IAH1 h on h.IAH01 = m.IAH01
where m.IAA01 = %0:d and m.BBY01 = %1:d
order by m.IAM06, m.IAM16, m.IAM01

-- @2462 历史对码记为已删除并在说明后追加删除信息(原说明无内容时即为该信息): 绑定 :Note 追加的文字, :IAM01
update IAM2 set IAM07 = coalesce(IAM07, '') || :Note, IAM06 = 4 where IAM01 = :IAM01

-- @2162 对码编辑窗口的医院项目, 参数: BBY01, 项目类别(项目由 BBY01 确定, 类别不再限定)
select b.BBY01, b.BDN01, b.BBY04 as BBX04, b.BBY04, b.BBX05, b.BBY05, b.BBY10, b.BBY11,
       b.BAP02, b.BDG02, b.BBY06, b.BBY08, cast(null as varchar(20)) as BAG03, b.BBY25,
       b.BCT15 as BAG15, b.BBE02, b.AAS01, b.BBY50, b.BBY45, coalesce(b.BCT18, b.BBY08) as Unit,
       b.BBY25 * coalesce(b.BCT19, 1) as Presellprice, b.BBY53, b.BBY60
from BBY1 b
where b.BBY01 = %d

-- @2166 医院项目现有的对码及其中心项目(第一条为准), 参数: IAA01, BBY01
select m.IAH01, h.IAG01, coalesce(h.IAH04, m.IAH04) as IAH04, h.IAH05, h.IAH06, h.IAH07, h.IAF03, h.IAE03, h.IAH14, h.IAH15,
       h.IAH16, h.IAH17, h.IAH18, h.IAH25, h.IAH32, h.IAH33, h.IAH36, h.IAH41, h.IAH42, h.IAH43,
       h.IAH44, h.IAH45, h.IAH46, coalesce(m.IAW03, h.IAW03) as IAW03, h.IAH48, h.IAH49,
       m.IAM01, m.IAM05, m.IAM07, m.IAM10, m.IAM12, m.IAM13, m.IAM17
from IAM1 m
left join IAH1 h on h.IAH01 = m.IAH01
where m.IAA01 = %0:d and m.BBY01 = %1:d
order by m.IAM01

-- @2170 一个中心项目, 参数: IAA01, IAH01
select h.IAH01, h.IAG01, h.IAH04, h.IAH05, h.IAH06, h.IAH07, h.IAF03, h.IAE03, h.IAH14, h.IAH15,
       h.IAH16, h.IAH17, h.IAH18, h.IAH25, h.IAH32, h.IAH33, h.IAH36, h.IAH41, h.IAH42, h.IAH43,
       h.IAH44, h.IAH45, h.IAH46, h.IAW03, h.IAH48, h.IAH49
from IAH1 h
where h.IAA01 = %0:d and h.IAH01 = %1:d

-- @2165 中心目录检索(数据选择): 绑定检索文本 :TextLike, :P1 保险机构, :P2 项目类别(按中心项目的费别分类 G01 药品, G02 诊疗项目, G03 医用材料; 0 与无分类的都列出)
select h.IAH01, h.IAG01, h.IAH04, h.IAH05, h.IAH06, h.IAH07, h.IAF03, h.IAE03, h.IAH14, h.IAH15,
       h.IAH16, h.IAH17, h.IAH18, h.IAH25, h.IAH32, h.IAH33, h.IAH36, h.IAH41, h.IAH42, h.IAH43,
       h.IAH44, h.IAH45, h.IAH46, h.IAW03, h.IAH48, h.IAH49, h.ABBRP
from IAH1 h
left join IAG1 g on g.IAG01 = h.IAG01
where h.IAA01 = :P1
  and (cast(:P2 as integer) = 0 or g.IAG03 is null
       or g.IAG03 = case cast(:P2 as integer) when 1 then 'G01' when 3 then 'G03' else 'G02' end)
  and (h.IAH04 like :TextLike or h.IAH05 like :TextLike or h.ABBRP like :TextLike
       or h.IAH06 like :TextLike)
order by h.IAH04, h.IAH01

-- @2379 修改医院收费项目的偿付类别, 参数: AAS01(文本, 由调用方按值加引号), BBY01; 不认识的偿付类别不改
update BBY1 set AAS01 = (select AAS01 from AAS1 where AAS01 = '%0:s')
where BBY01 = %1:d and exists (select 1 from AAS1 where AAS01 = '%0:s')

-- @938 偿付类别(对码编辑窗口)
select AAS01, AAS02 from AAS1 order by AAS01
-- 保险收费目录

-- @2473 分页查询, 参数: 表名, 列('*' 或以逗号分隔的列名), 条件(列名 = 整数, 多个以 and 连接), 排序(列名 [ASC|DESC], 以逗号分隔), 页码(从 1 起), 每页行数, 标志(1 一行 TotalCount 与 TotalPageCount; 0 该页的行)
exec Core_PageQuery '%s', '%s', '%s', '%s', %d, %d, %d

-- @2180 保险收费目录快速检索(编码、名称、拼音码、五笔码): 绑定 :IAA01 保险机构与检索文本 :TextLike('%' + 关键字 + '%', 关键字中的 % _ ! 以 ! 转义)
select * from IAH1
where IAA01 = :IAA01
  and (IAH04 like :TextLike escape '!' or IAH05 like :TextLike escape '!'
       or ABBRP like :TextLike escape '!' or ABBRW like :TextLike escape '!')
order by IAH01

-- @2343 保险收费目录过滤, 参数: IAA01, 更新日期起, 更新日期止(不含), 条件(模块生成, 如 " and IAH1.IAW03 = '01'")
select IAH1.* from IAH1 IAH1
where IAH1.IAA01 = %d and IAH1.IAH45 >= '%s' and IAH1.IAH45 < '%s' %s
order by IAH1.IAH01

-- @2184 保险收费目录(按更新日期; 起止相同时无行, 只取结构), 参数: IAA01, 更新日期起, 更新日期止(不含)
select * from IAH1 where IAA01 = %d and IAH45 >= '%s' and IAH45 < '%s' order by IAH01

-- @2181 删除保险收费项目及其支付规则, 参数: IAH01
exec Insur_IAH1_Delete %d

-- @2183 同一保险机构中编码相同的保险收费项目: 绑定 :IAA01 保险机构与 :IAH04 编码
select IAH01, IAA01, IAH04, IAH05 from IAH1 where IAA01 = :IAA01 and IAH04 = :IAH04 order by IAH01

-- @2171 一个偿付费别的报销比例(编辑窗口), 参数: IAA01, IAW03
select v.IAV01, v.ACF01,
       case v.ACF01 when 1 then '门诊' when 2 then '住院' when 3 then '综合' else '' end as ACF03,
       v.IAK25, 1 - coalesce(v.IAV05, 0) as FundRate, v.IAV05, v.IAW03, v.IAA01
from IAV1 v
where v.IAA01 = %d and v.IAW03 = '%s'
order by v.ACF01, v.IAK25, v.IAV01
-- 参数配置与报销比例

-- @2177 报销比例(命名参数): 业务类别 ACF01(0 全部), 保险机构 IAA01, 人员类别 IAK25(空 全部), 偿付费别 IAW03(空 全部)
select IAV1.IAV01, IAV1.IAA01, IAV1.ACF01, IAV1.IAW03, IAW1.IAW04, IAV1.IAK25,
       case IAV1.ACF01 when 1 then '门诊' when 2 then '住院' else '综合' end as ACF03,
       IAV1.IAV05, 1 - coalesce(IAV1.IAV05, 0) as FundPayRate, IAV1.IAV06
from IAV1
left join IAW1 on IAW1.IAA01 = IAV1.IAA01 and IAW1.IAW03 = IAV1.IAW03
where IAV1.IAA01 = :IAA01
  and (:ACF01 = 0 or IAV1.ACF01 = :ACF01)
  and (:IAK25 = '' or IAV1.IAK25 = :IAK25)
  and (:IAW03 = '' or IAV1.IAW03 = :IAW03)
order by IAW1.IAW04, IAV1.IAK25, IAV1.ACF01, IAV1.IAV01

-- @2178 删除报销比例, 参数: IAV01
delete from IAV1 where IAV01 = %d

-- @2189 删除接口参数, 参数: IAJ01
delete from IAJ1 where IAJ01 = %d

-- @2263 保险机构的人员类别(值 IAK25, 显示 IAK25B): 比例表与医保登记中用过的类别, 参数: IAA01
select distinct IAK25, IAK25 as IAK25B
from (select IAK25 from IAV1 where IAA01 = %0:d
      union
      select IAR43 as IAK25 from IAR1 where IAA01 = %0:d) t
where coalesce(IAK25, '') <> ''
order by IAK25
-- 保险机构与脚本导出

-- @2157 新增或修改保险机构(命名参数, 按 IAA01)
exec Insur_IAA1_Save :IAA01, :IAA02, :IAA03, :IAA04, :IAA05, :IAA06, :IAA07, :IAA08, :IAA09, :ROWNR, :ENABL, :RONLY, :IAA01A

-- @2249 保险机构的纵表列定义, 参数: IAA01, 对象名(如 IAT1)
select IAP01, IAA01, IAP04, ROWNR, IAP05, IAP06, IAP07, IAP08, IAP09, IAP10, IAP11
from IAP1
where IAA01 = %d and IAP04 = '%s'
order by ROWNR, IAP01
-- 保险疾病目录对应与通用编码对照
-- 医院疾病的列表(2489, 2491, 2492, 2493)以 where 条件结尾、不排序: 窗口在其后续接检索条件与排序。
-- 疾病检索(数据选择)用 2196(保险疾病目录的维护窗口一并提供)。

-- @2489 未对码的医院疾病, 参数: IAA01
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where BAK1.ENABL = 1
  and not exists (select 1 from IBO1 where IBO1.IAA01 = %d and IBO1.BAK01 = BAK1.BAK01)

-- @2490 一个医院疾病的对码及其保险疾病, 参数: IAA01, BAK01; 手工录入而目录中没有的编码 IAD01 为空
select IAD1.IAD01, IBO1.IAA01, coalesce(IAD1.IAD03, IBO1.IAD03) as IAD03, IAD1.BAK02, IAD1.IAD04,
       IAD1.ABBRP, IAD1.ABBRW, IAD1.IAD07, IAD1.IAD09,
       case IAD1.IAD09 when '1' then '普通疾病' when '2' then '慢性病' when '3' then '特殊病种'
            else IAD1.IAD09 end as DISTYPE,
       IAD1.IAD11, IAD1.ENABL, IAD1.ABW01,
       case IAD1.ABW01 when '1' then '男' when '2' then '女' else '不限' end as ABW02,
       IAD1.IAD13, IAD1.IAD14, IAD1.IAD15, IAD1.IAD16, IAD1.IAD17, IAD1.IAD18, IAD1.IAD19,
       IBO1.IBO01, IBO1.IBO05, IBO1.IBO06, IBO1.IBO11, IBO1.IBO12, IBO1.BCE03, IBO1.IBO15
from IBO1
left join IAD1 on IAD1.IAD01 = IBO1.IAD01
where IBO1.IAA01 = %d and IBO1.BAK01 = %d
order by IBO1.IBO01

-- @2491 已对码的医院疾病, 参数: IAA01
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where exists (select 1 from IBO1 where IBO1.IAA01 = %d and IBO1.BAK01 = BAK1.BAK01)

-- @2492 已对码、上传状态为给定值的医院疾病(0 未上传), 参数: IAA01, IBO05
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where exists (select 1 from IBO1 where IBO1.IAA01 = %d and IBO1.BAK01 = BAK1.BAK01
                                   and coalesce(IBO1.IBO05, 0) = %d)

-- @2493 对码已上传至中心的医院疾病, 参数: IAA01
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where exists (select 1 from IBO1 where IBO1.IAA01 = %d and IBO1.BAK01 = BAK1.BAK01
                                   and coalesce(IBO1.IBO05, 0) > 0)

-- @2494 对应的保险疾病已过有效日期的医院疾病, 参数: IAA01
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where exists (select 1 from IBO1 join IAD1 on IAD1.IAD01 = IBO1.IAD01
              where IBO1.IAA01 = %d and IBO1.BAK01 = BAK1.BAK01 and IAD1.IAD14 < getdate())
order by BAK1.BAK02, BAK1.BAK01

-- @2497 删除一条疾病对码, 参数: IBO01(0 不删除)
delete from IBO1 where IBO01 = %d

-- @2498 医院疾病检索: 绑定 :TextLike 检索文本('%'+关键字+'%', 关键字中的 ! % _ 前加 !)
select BAK1.BAK01, BAK1.BAK02, BAK1.BAK04, BAK1.BAK05, BAK1.BAK06, BAK1.BAK07, BAK1.ABBRP,
       BAK1.ABBRW, BAK1.BAF01,
       case BAK1.BAF01 when '1' then '西医诊断' when '2' then '中医诊断' else BAK1.BAF01 end as BAF02,
       BAK1.BAK26 as BAH03, BAK1.BAK17
from BAK1
where BAK1.BAK02 like :TextLike escape '!' or BAK1.BAK05 like :TextLike escape '!'
   or BAK1.ABBRP like :TextLike escape '!' or BAK1.ABBRW like :TextLike escape '!'
order by BAK1.BAK02, BAK1.BAK01

-- @2499 保险疾病目录中一个编码的疾病(手工录入中心疾病编码时查找), 绑定 :IAA01, :IAD03
select IAD1.IAD01, IAD1.IAA01, IAD1.IAD03, IAD1.BAK02, IAD1.IAD04, IAD1.ABBRP, IAD1.ABBRW,
       IAD1.IAD07, IAD1.IAD09,
       case IAD1.IAD09 when '1' then '普通疾病' when '2' then '慢性病' when '3' then '特殊病种'
            else IAD1.IAD09 end as DISTYPE,
       IAD1.IAD11, IAD1.ENABL, IAD1.ABW01,
       case IAD1.ABW01 when '1' then '男' when '2' then '女' else '不限' end as ABW02,
       IAD1.IAD13, IAD1.IAD14, IAD1.IAD15, IAD1.IAD16, IAD1.IAD17, IAD1.IAD18, IAD1.IAD19
from IAD1
where IAD1.IAA01 = :IAA01 and IAD1.IAD03 = :IAD03
order by IAD1.IAD01

-- @13403 接口机构, 参数: 条件(调用方组成)
select EAA01, EAA03, EAA11 from EAA1 where %s order by EAA01

-- @13407 对照分类, 参数: 条件与排序(调用方组成)
select ZAL01, ZAL01A, ZAL02, ZAL03, ZAL06, ZAL07, ZAL13, ZAL14, ZAL15, EAA01 from ZAL1 where %s

-- @13408 删除对照分类, 参数: 条件(调用方组成)
delete from ZAL1 where %s

-- @13409 对照记录及其对照信息, 参数: 选择列、数据源(含别名为 ZAM1 的对照信息)、条件(调用方以对照分类组成)
select %s, ZAM1.ZAM01, ZAM1.ZAM04, ZAM1.ZAM08, ZAM1.ZAM07, ZAM1.ZAM05, ZAM1.ZAM06, ZAM1.ZAM13
from %s where %s

-- @13410 删除对照信息, 参数: 条件(调用方组成)
delete from ZAM1 where %s

-- @13411 对照分类中已知的第三方项目(数据选择): 绑定 :P0 对照分类 ZAL01, 检索文本 :TextLike
select distinct ZAM04, ZAM08, ZAM07 from ZAM1
where ZAL01 = :P0 and ZAM04 is not null
  and (ZAM04 like :TextLike or ZAM08 like :TextLike or ZAM07 like :TextLike)
order by ZAM04

-- @13412 对照分类是否有子分类或对照信息, 参数: ZAL01
select (select count(*) from ZAL1 where ZAL01A = %0:d) as Children,
       (select count(*) from ZAM1 where ZAL01 = %0:d) as Mappings

-- 保险疾病目录、人员对照与科室对照

-- @2196 保险疾病目录检索(编码、名称、拼音码、五笔码, 不分大小写; 也作数据选择): 绑定 :P0 保险机构与检索文本 :TextLike(全部为 '%%', 否则 '%' + 关键字 + '%', 关键字中的 % _ ! 以 ! 转义)
select IAD1.*,
       case IAD09 when '1' then '普通' when '2' then '慢性病' when '3' then '特殊病'
                  when '4' then '单病种' when '5' then '生育' when '6' then '工伤'
                  when '7' then '重症病种' when '8' then '包干病种' when '9' then '其他1'
                  when 'S' then '手术' end as DISTYPE,
       case ABW01 when '1' then '男' when '2' then '女' when '9' then '其他' end as ABW02
from IAD1
where IAA01 = :P0
  and (upper(IAD03) like upper(:TextLike) escape '!' or IAD04 like :TextLike escape '!'
       or upper(ABBRP) like upper(:TextLike) escape '!'
       or upper(ABBRW) like upper(:TextLike) escape '!')
order by IAD03, IAD01

-- @2197 保险疾病目录(按更新日期, 起止都含; 起止为 1899-01-01 时无行, 只取结构), 参数: IAA01, 更新日期起, 更新日期止('YYYY-MM-DD')
select IAD1.*,
       case IAD09 when '1' then '普通' when '2' then '慢性病' when '3' then '特殊病'
                  when '4' then '单病种' when '5' then '生育' when '6' then '工伤'
                  when '7' then '重症病种' when '8' then '包干病种' when '9' then '其他1'
                  when 'S' then '手术' end as DISTYPE,
       case ABW01 when '1' then '男' when '2' then '女' when '9' then '其他' end as ABW02
from IAD1
where IAA01 = %d and IAD13 >= '%s 00:00:00' and IAD13 <= '%s 23:59:59'
order by IAD03, IAD01

-- @2217 员工与其人员对照(未对照的 IAN01 为 0), 参数: IAA01
select e.BCE01, e.BCE02, e.BCE03, k.BCK03, coalesce(n.IAN01, 0) as IAN01, n.IAN04
from BCE1 e
left join BCK1 k on k.BCK01 = e.BCK01
left join IAN1 n on n.BCE01 = e.BCE01 and n.IAA01 = %d
order by e.BCE02, e.BCE01

-- @2702 未对码员工, 参数: IAA01
select e.BCE01, e.BCE02, e.BCE03, k.BCK03, coalesce(n.IAN01, 0) as IAN01, n.IAN04
from BCE1 e
left join BCK1 k on k.BCK01 = e.BCK01
left join IAN1 n on n.BCE01 = e.BCE01 and n.IAA01 = %d
where coalesce(n.IAN04, '') = ''
order by e.BCE02, e.BCE01

-- @2703 已对码员工, 参数: IAA01
select e.BCE01, e.BCE02, e.BCE03, k.BCK03, n.IAN01, n.IAN04
from BCE1 e
left join BCK1 k on k.BCK01 = e.BCK01
join IAN1 n on n.BCE01 = e.BCE01 and n.IAA01 = %d
where coalesce(n.IAN04, '') <> ''
order by e.BCE02, e.BCE01

-- @2706 保存人员对照(命名参数; IAN01 为 0 时新增, 同一员工已有对照时修改它); 返回一行 IAN01
exec Insur_IAN1_Save :IAA01, :IAN01, :BCE01, :IAN04, :IAN05, :IAN06

-- @2700 删除人员对照, 参数: IAN01; 返回一行 Deleted(删除的行数)
exec Insur_IAN1_Delete %d

-- @2216 科室与其科室对照(未对照的 IAO01 为 0), 参数: IAA01
select k.BCK01, k.BCK02, k.BCK03, coalesce(o.IAO01, 0) as IAO01, o.IAO04
from BCK1 k
left join IAO1 o on o.BCK01 = k.BCK01 and o.IAA01 = %d
order by k.BCK02, k.BCK01

-- @2708 未对码科室, 参数: IAA01
select k.BCK01, k.BCK02, k.BCK03, coalesce(o.IAO01, 0) as IAO01, o.IAO04
from BCK1 k
left join IAO1 o on o.BCK01 = k.BCK01 and o.IAA01 = %d
where coalesce(o.IAO04, '') = ''
order by k.BCK02, k.BCK01

-- @2709 已对码科室, 参数: IAA01
select k.BCK01, k.BCK02, k.BCK03, o.IAO01, o.IAO04
from BCK1 k
join IAO1 o on o.BCK01 = k.BCK01 and o.IAA01 = %d
where coalesce(o.IAO04, '') <> ''
order by k.BCK02, k.BCK01

-- @2710 保存科室对照(命名参数; IAO01 为 0 时新增, 同一科室已有对照时修改它); 返回一行 IAO01
exec Insur_IAO1_Save :IAA01, :IAO01, :BCK01, :IAO04, :IAO05, :IAO06

-- @2712 删除科室对照, 参数: IAO01; 返回一行 Deleted(删除的行数)
exec Insur_IAO1_Delete %d

-- @2192 删除保险疾病目录, 参数: IAD01
delete from IAD1 where IAD01 = %d
-- 保险基础字典与数据列定义

-- @2262 公共扩展字典分类(不属于任何保险机构)
select IAX01, IAX01A, IAA01, IAX04, IAX05, ABBRP, ABBRW, ROWNR, IAX09, IAX10, IAX11, IAX12, IAX13
from IAX1
where IAA01 = 0 and coalesce(IAX01A, 0) = 0
order by ROWNR, IAX01

-- @2199 保险机构的扩展字典分类, 参数: IAA01
select IAX01, IAX01A, IAA01, IAX04, IAX05, ABBRP, ABBRW, ROWNR, IAX09, IAX10, IAX11, IAX12, IAX13
from IAX1
where IAA01 = %d and IAA01 <> 0 and coalesce(IAX01A, 0) = 0
order by ROWNR, IAX01

-- @2201 字典分类下的字典项, 参数: IAA01, 分类 IAX01 (公共分类的项也按机构存放)
select IAX01, IAX01A, IAA01, IAX04, IAX05, ABBRP, ABBRW, ROWNR, IAX09, IAX10, IAX11, IAX12, IAX13
from IAX1
where IAA01 = %d and IAX01A = %d
order by ROWNR, IAX04, IAX01

-- @2200 保险机构的医疗类别, 参数: IAA01
select IAI01, IAA01, IAI03, IAI04, ACF01,
       case ACF01 when 1 then '门诊' when 2 then '住院' when 3 then '综合' else '' end as ACF02,
       ISDEF
from IAI1
where IAA01 = %d
order by IAI03, IAI01

-- @2218 保险机构的保险类别(险种类别), 参数: IAA01
select IAY01, IAA01, IAY03, IAY04 from IAY1 where IAA01 = %d order by IAY03, IAY01

-- @2211 保险机构的保险费别(命名参数 :IAA01, :IAG03 分类编码, 空为全部)
select IAF01, IAA01, IAF03, IAF04, ABBRP, ABBRW, IAG03
from IAF1
where IAA01 = :IAA01 and (:IAG03 = '' or IAG03 = :IAG03)
order by IAF03, IAF01

-- @2202 删除扩展字典分类(连同其字典项)或一个字典项, 参数: IAX01
exec Insur_IAX1_Delete %d

-- @2205 删除医疗类别, 参数: IAI01
delete from IAI1 where IAI01 = %d

-- @2213 删除赔付类型, 参数: IAE01
delete from IAE1 where IAE01 = %d

-- @2214 删除偿付费别, 参数: IAW01
delete from IAW1 where IAW01 = %d

-- @2220 删除保险类别, 参数: IAY01
delete from IAY1 where IAY01 = %d

-- @2215 删除保险费别, 参数: IAF01
delete from IAF1 where IAF01 = %d

-- @2208 删除保险费别分类(连同下级分类及其下的保险费别), 参数: IAG01
exec Insur_IAG1_Delete %d

-- @2250 保存一个纵表列定义(命名参数, 全部绑定); IAP01 为0时新增; 返回一行 IAP01
exec Insur_IAP1_Save 2, :IAP01, :IAA01, :ROWNR, :IAP04, :IAP05, :IAP06, :IAP07, :IAP08, :IAP09, :IAP10, :IAP11

-- The journal of money requests (IBJ1) and how its uncertain entries were resolved (IBJ2).

-- @13501 记录一笔即将发送的医保收退费请求(命名参数); 返回一行 IBJ01
exec Insur_IBJ1_Open :IAA01, :IBJ02, :IBJ03, :VAA07, :IAR01, :IBJ05, :BCE03

-- @13502 记录中心对一笔请求的应答(命名参数); 只改尚未关闭(状态0、1)的记录
update IBJ1 set IBJ04 = :IBJ04, IAS12 = :IAS12, IBJ06 = :IBJ06, IBJ07 = :IBJ07,
       IBJ08 = :IBJ08, IBJ09 = :IBJ09, IBJ11 = :IBJ11, IBJ12 = :IBJ12
where IBJ01 = :IBJ01 and IBJ04 in (0, 1)

-- @13503 本地保存完成, 关闭已应答的请求(命名参数 :IBJ02 请求号)
update IBJ1 set IBJ04 = 2, IBJ11 = getdate() where IBJ02 = :IBJ02 and IBJ04 = 1

-- @13504 结果未确认的请求(命名参数 :IAA01, 0 为全部机构)
select IBJ01, IAA01, IBJ02, IBJ03, VAA07, IAR01, IBJ04, IBJ05, IAS12, IBJ06, IBJ07, IBJ08,
       IBJ09, IBJ10, IBJ11, IBJ12, BCE03
from IBJ1
where IBJ04 in (0, 1) and (:IAA01 = 0 or IAA01 = :IAA01)
order by IBJ10, IBJ01

-- @13505 一次就诊或住院结果未确认的请求(命名参数 :IAA01, :VAA07, 门诊或住院的两个命令 :C1, :C2)
select IBJ02, IBJ03, IBJ10 from IBJ1
where IBJ04 in (0, 1) and IAA01 = :IAA01 and VAA07 = :VAA07 and (IBJ03 = :C1 or IBJ03 = :C2)
order by IBJ10, IBJ01

-- @13506 记录一步处理(命名参数); 返回一行 IBJ21
exec Insur_IBJ2_Add :IBJ01, :IBJ13, :IBJ14, :BCE03

-- @13507 中心已结算的门诊收费登记补记为已结算(命名参数 :IAR01)
update IAR1 set IAR32 = 4 where IAR01 = :IAR01 and IAR32 in (0, 1)

-- @13508 一笔请求的处理记录(命名参数 :IBJ01)
select IBJ21, IBJ01, IBJ13, IBJ14, IBJ15, BCE03 from IBJ2 where IBJ01 = :IBJ01
order by IBJ21

-- @13509 一笔请求(命名参数 :IBJ01)
select IBJ01, IAA01, IBJ02, IBJ03, VAA07, IAR01, IBJ04, IBJ05, IAS12, IBJ06, IBJ07, IBJ08,
       IBJ09, IBJ10, IBJ11, IBJ12, BCE03
from IBJ1
where IBJ01 = :IBJ01

-- Daily reconciliation with the centre
-- @2791 保险对账的本地交易: 一个保险机构一天内已完成的医保收退费(流水 IBJ04 = 2); 绑定 :IAA01, :DayStart 当天零点, :DayEnd 次日零点
select IBJ01, IBJ02, IBJ03, VAA07, IAS12, IBJ06, IBJ07, IBJ08, IBJ09, IBJ10
from IBJ1
where IAA01 = :IAA01 and IBJ04 = 2 and IBJ10 >= :DayStart and IBJ10 < :DayEnd
order by IBJ10, IBJ01
