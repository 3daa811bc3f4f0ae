/* Object paths and number lists: one option per addressed object, checked
   against the limits of its kind. A number a list names again adds no
   option (the object acts once, where first named) but counts for the
   limits; a JBOD list keeps it, to be refused. Drives lists keep every
   pair as typed. */

CtrlNumber
    : TOKEN_NUMBER
        {
            currentCommand().setNewSyntax(1);
            currentCommand().setObjectLevel(1);
            appendListNumber(TOKEN_OBJ_CONTROLLER, $1);
            if (namedCount(TOKEN_OBJ_CONTROLLER) > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            currentCommand().setNewSyntax(1);
            currentCommand().setObjectLevel(1);
            if (!appendRange(TOKEN_OBJ_CONTROLLER, $1, RangeCheck::CountAbove, 255, kInvalidObjectRangeNoBlank, scanner))
                YYABORT;
        }
    ;

CtrlNumList
    : CtrlNumber
    | CtrlNumber TOKEN_COMMA CtrlNumList
        {
            if (anyOptionAbove(TOKEN_OBJ_CONTROLLER, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    ;

CtrlNumALL
    : TOKEN_SLASH TOKEN_CALL
        {
            currentCommand().setNewSyntax(1);
            currentCommand().setObjectLevel(1);
            appendOption(TOKEN_OBJ_CONTROLLER, "500");
        }
    ;

CtrlNum
    : TOKEN_SLASH TOKEN_OBJ_CONTROLLER CtrlNumList
        {
            if (anyOptionAbove(TOKEN_OBJ_CONTROLLER, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | CtrlNumALL
    ;

PhyNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_PHY PhyNumList
    | CtrlNum TOKEN_SLASH TOKEN_PALL { appendOption(TOKEN_OBJ_PHY, "500"); }
    ;

PhyNumList
    : PhyNumRange
    | PhyNumList TOKEN_COMMA PhyNumRange
    ;

PhyNumRange
    : TOKEN_NUMBER
        {
            if (namedCount(TOKEN_OBJ_PHY) >= 256)
                QV_ERROR_EXIT(kInvalidObjectRange);
            appendListNumber(TOKEN_OBJ_PHY, $1);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_PHY, $1, RangeCheck::CountAbove, 255, kInvalidObjectRangeNoBlank, scanner))
                YYABORT;
        }
    ;

LaneNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_LANE LaneNumList
    | CtrlNum TOKEN_SLASH TOKEN_LNALL { appendOption(TOKEN_OBJ_LANE, "500"); }
    ;

LaneNumList
    : LaneNumRange
    | LaneNumList TOKEN_COMMA LaneNumRange
    ;

LaneNumRange
    : TOKEN_NUMBER
        {
            if (namedCount(TOKEN_OBJ_LANE) >= 256)
                QV_ERROR_EXIT(kInvalidObjectRange);
            appendListNumber(TOKEN_OBJ_LANE, $1);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_LANE, $1, RangeCheck::CountAbove, 255, kInvalidObjectRangeNoBlank, scanner))
                YYABORT;
        }
    ;

EnclNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList
        {
            if (anyOptionAbove(TOKEN_OBJ_ENCLOSURE, 65535))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | CtrlNum TOKEN_SLASH TOKEN_EALL { appendOption(TOKEN_OBJ_ENCLOSURE, "500"); }
    ;

EnclNumList
    : EnclNumRange
    | EnclNumList TOKEN_COMMA EnclNumRange
    ;

EnclNumRange
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_ENCLOSURE, $1);
            if (findOption(TOKEN_OBJ_ENCLOSURE, 0)->getValueAsInt() > 65535)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_ENCLOSURE, $1, RangeCheck::EnclosureRange, 65535, nullptr, scanner))
                YYABORT;
        }
    ;

PdNum
    : EnclNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList
    | EnclNum TOKEN_SLASH TOKEN_SALL { appendOption(TOKEN_OBJ_SLOT, "500"); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList { appendOption(TOKEN_OBJ_ENCLOSURE, "65535"); }
    | CtrlNum TOKEN_SLASH TOKEN_SALL
        {
            appendOption(TOKEN_OBJ_ENCLOSURE, "65535");
            appendOption(TOKEN_OBJ_SLOT, "500");
        }
    ;

DrvNumList
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_SLOT, $1);
            if (findOption(TOKEN_OBJ_SLOT, 0)->getValueAsInt() > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | DrvNumRange
    | DrvNumList TOKEN_COMMA TOKEN_NUMBER { appendListNumber(TOKEN_OBJ_SLOT, $3); }
    | DrvNumList TOKEN_COMMA DrvNumRange
    ;

DrvNumRange
    : TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_SLOT, $1, RangeCheck::ValueAndCount, 255, kInvalidObjectRangeNoBlank, scanner))
                YYABORT;
        }
    ;

CtrlNumBbu
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_BBU { appendOption(TOKEN_OBJ_BBU, ""); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_HC { appendOption(TOKEN_OBJ_HC, ""); }
    ;

ArrayOption
    : %empty
    | TOKEN_DG TOKEN_EQUAL ArrNumList { appendOption(TOKEN_DG, ""); }
    ;

ArrNumList
    : ArrNumRange
    | ArrNumList TOKEN_COMMA ArrNumRange
    ;

ArrNumRange
    : TOKEN_NUMBER
        {
            if (namedCount(TOKEN_ARRAYS) >= 256)
                QV_ERROR_EXIT(kInvalidObjectRange);
            appendListNumber(TOKEN_ARRAYS, $1);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_ARRAYS, $1, RangeCheck::CountBefore, 256, kInvalidObjectRange, scanner))
                YYABORT;
        }
    ;

PDNumberList
    : PDNumber
    | PDNumber TOKEN_COMMA PDNumberList
    ;

PDNumber
    : EncNumber TOKEN_COLON TOKEN_NUMBER
        {
            if (!appendDrive($3, $1, scanner))
                YYABORT;
            grammarState().pdListEnclosure = textToInt($1);
        }
    | EncNumber TOKEN_COLON TOKEN_RANGE_OF_NUMBERS
        {
            grammarState().pdListEnclosure = textToInt($1);
            if (!appendDriveRange($3, $1, scanner))
                YYABORT;
        }
    | TOKEN_NUMBER
        {
            char enclosure[64];
            if (!appendDrive($1, intToTextIn(grammarState().pdListEnclosure, enclosure), scanner))
                YYABORT;
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            char enclosure[64];
            if (!appendDriveRange($1, intToTextIn(grammarState().pdListEnclosure, enclosure), scanner))
                YYABORT;
        }
    ;

EncNumber
    : TOKEN_NUMBER
    | TOKEN_OBJ_DG { $$ = const_cast<char*>("65535"); }
    ;

VDNumberList
    : VDNumber
    | VDNumber TOKEN_COMMA VDNumberList
        {
            if (anyOptionAbove(TOKEN_OBJ_VD, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    ;

VDNumber
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_VD, $1);
            if (findOption(TOKEN_OBJ_VD, 0)->getValueAsInt() > 254)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_VD, $1, RangeCheck::CountAbove, 254, kInvalidObjectRange, scanner))
                YYABORT;
        }
    ;

MODENumberList
    : MODENumber
    | MODENumber TOKEN_COMMA MODENumberList
        {
            if (anyOptionAbove(TOKEN_OBJ_CONNECTORMODE, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    ;

MODENumber
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_CONNECTORMODE, $1);
            if (namedCount(TOKEN_OBJ_CONNECTORMODE) > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_CONNECTORMODE, $1, RangeCheck::CountAbove, 255, kInvalidObjectRange, scanner))
                YYABORT;
        }
    ;

DGNumberList
    : DGNumber
    | DGNumber TOKEN_COMMA DGNumberList
    ;

DGNumber
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_DG, $1);
            if (namedCount(TOKEN_OBJ_DG) > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_DG, $1, RangeCheck::CountAbove, 255, kInvalidObjectRange, scanner))
                YYABORT;
        }
    ;

FnNumberList
    : FnNumber
    | FnNumberList TOKEN_COMMA FnNumber
        {
            if (anyOptionAbove(TOKEN_OBJ_FOREIGN, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | FnNumberList FnNumber
    ;

FnNumber
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_FOREIGN, $1);
            if (findOption(TOKEN_OBJ_FOREIGN, 0)->getValueAsInt() > 255)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_FOREIGN, $1, RangeCheck::CountAbove, 255, kInvalidObjectRange, scanner))
                YYABORT;
        }
    ;

EpdNumberList
    : EPDNumber
    | EPDNumber TOKEN_COMMA EpdNumberList
        {
            if (hasDuplicateValues(TOKEN_OBJ_EPD))
                QV_ERROR_EXIT(kDuplicateObjects);
            if (anyOptionAbove(TOKEN_OBJ_EPD, 255))
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    ;

EPDNumber
    : TOKEN_NUMBER
        {
            appendListNumber(TOKEN_OBJ_EPD, $1, Repeats::Kept);
            if (findOption(TOKEN_OBJ_EPD, 0)->getValueAsInt() > 254)
                QV_ERROR_EXIT(kInvalidObjectRange);
        }
    | TOKEN_RANGE_OF_NUMBERS
        {
            if (!appendRange(TOKEN_OBJ_EPD, $1, RangeCheck::CountAbove, 254, kInvalidObjectRange, scanner, Repeats::Kept))
                YYABORT;
        }
    ;
