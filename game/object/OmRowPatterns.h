// The resource-row patterns of the per-id object classes, built from the
// object id in four hex digits written in the case the row gives. Each
// expands to one uWork::ResourceRow.
#pragma once

#define GW_OM_ROW_MODEL(id, Class) {"pawn\\om\\om" id "\\model\\om" id, &Class::DTI}
#define GW_OM_ROW_MOTION(id) {"pawn\\om\\om" id "\\motion\\om" id, &rMotionList::DTI}
// The motion files of the 080x and 081x pieces begin with "Om".
#define GW_OM_ROW_MOTION_OM(id) {"pawn\\om\\om" id "\\motion\\Om" id, &rMotionList::DTI}
#define GW_OM_ROW_SOFT(id, Class) {"pawn\\om\\om" id "\\soft\\om" id, &Class::DTI}
#define GW_OM_ROW_HAVOK(id, Class) {"pawn\\om\\om" id "\\havok\\om" id, &Class::DTI}
#define GW_OM_ROW_SE(id, Class) {"sound\\se\\om\\se_om" id, &Class::DTI}
#define GW_OM_ROW_CEF(id, Class) {"effect\\cef\\om\\om" id, &Class::DTI}
#define GW_OM_ROW_NULL(Class) {nullptr, &Class::DTI}
#define GW_OM_ROW_END {"", &ZeObject::DTI}
