// DCA styles: each distinct paragraph format the document uses becomes a
// host paragraph style ("DWSty", "DWSty1", ...).
#pragma once

#include <cstdint>

#include "dca/para.h"
#include "dca/state.h"
#include "dca/tabs.h"
#include "dca/typestyle.h"
#include "filtlib/double_list.h"

class CFStyle;

class CDCAStyle : public CFDoubleNode {
public:
    ~CDCAStyle() override;
    bool Equals(const CDCAStyle& other) const;
    int16_t SendToHost() const;

    CDCATypestyle cTypestyle;
    uint16_t cColor = 8;
    CDCATabSet cTabSet;
    CDCALines cLines;
    CDCAIndent cIndent;
    uint16_t cHyphenation = 1;
    CDCAJustify cJustify;
    uint16_t cStyleWord = 0;
    uint16_t cLeftMargin = 0;
    uint16_t cRightIndent = 0;
    uint8_t cLevel = 0;
    uint8_t* cpName = nullptr;
};

class CDCAStyleList : public CFDoubleList {
public:
    ~CDCAStyleList();
    void SetName(const uint8_t* name);
    uint16_t cCount = 0;
    uint8_t* cpName = nullptr;
    uint8_t cLevel = 0;
};

class CDCAStyleTable {
public:
    CDCAStyleTable();
    CDCAStyleList* GetStyleList(uint8_t level) {
        (void)level;
        return &cList;
    }

private:
    CDCAStyleList cList;
};

int16_t ApplyParagraphStyle();
int16_t ApplyParagraphStyleAndFont();
int16_t SetParagraphStyleName(const CDCAStyle* style);
// The host style of the current paragraph, a copy owned by the caller.
CFStyle* GetParagraphHostStyle();
