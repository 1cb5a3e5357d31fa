/*
 * Declares the hospital charge item's columns in the order they are added, each with its caption.
 */
#include "records/THosItem.h"

void THosItem::CreateFields() {
    // Text columns take their length as the second argument. SelectedRowCount and SelectedRowNo
    // are added as columns, but the class declares no accessor for either of them.
    AddFields({HInt("BBY01", "收费项目ID"),
               HText("BBY04", 20, "收费项目编码"),
               HText("BBY05", 128, "商品名"),
               HText("BBX05", 128, "通用名"),
               HText("BBY06", 512, "规格"),
               HText("BBE02", 64, "产地或生产商"),
               HText("BBY08", 20, "单位"),
               HText("BAP02", 20, "剂型"),
               HText("BDG02", 20, "剂量单位"),
               HCur("BCT30", "剂量规格"),
               HText("BCT18", 20, "包装单位"),
               HCur("BCT19", "包装数量或换算系数"),
               HText("BBY10", 50, "标准编码"),
               HText("BBY11", 50, "备用编码"),
               HText("ABF01", 8, "收据费别编码"),
               HText("ABF02", 20, "收据费别"),
               HCur("BBY25", "单价"),
               HText("BCT15", 32, "国药准字号"),
               HText("BAG11", 10, "产地类型"),
               HText("BBY29", 512, "说明"),
               HText("BDN01", 2, "项目类别"),
               HCur("BAG09", "药库包装"),
               HInt("SelectedRowCount", "选中的总行数"),
               HInt("SelectedRowNo", "选中的第几行")});
}
