// Classifiers colour cells that hold class numbers: the number indexes a list
// of classes, each with a colour, an opacity, a visibility flag and a label;
// a slot of the list may be empty. QVClassifier (style type 8) draws its
// classes as a legend, ClassifierStratum (13) lists only the classes of value
// 0 or more and helps a legend with check boxes, TransparentClassifier (16)
// stores each class's opacity and visibility.
#pragma once

#include "styles/QVStyle.h"
#include "styles/Thematic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// One class: a value, a colour with its opacity, a visibility flag and a
// label of at most 128 characters.
struct QXClassifierDesc {
    // Value 255, white, opaque, visible, labelled with the no-data text.
    QXClassifierDesc();
    // Opaque and visible.
    QXClassifierDesc(double value, unsigned char red, unsigned char green, unsigned char blue, const char* text);
    QXClassifierDesc(double value, unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                     bool visible, const char* text);
    // Takes value, colour and label; the copy is opaque and visible (loading
    // starts every class this way from the no-data class).
    QXClassifierDesc(const QXClassifierDesc& desc);
    // Assignment copies every field; a null pointer changes nothing.
    QXClassifierDesc& operator=(const QXClassifierDesc& desc) = default;
    QXClassifierDesc& operator=(const QXClassifierDesc* desc);

    // Every field and the label equal.
    bool Compare(const QXClassifierDesc* desc) const;
    COLORREF GetColor() const { return RGB(red, green, blue); }

    double value;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char alpha;
    bool visible;
    char text[131];
};

class QVClassifier : public QVStyle, public Thematic::ThematicTexts {
public:
    // Alpha of a new class, and of the no-data class.
    static constexpr unsigned char DefaultTransparency = 255;
    static constexpr unsigned char DefaultNoDataTransparency = 0;

    QVClassifier();
    // Deep copies: every class and text duplicated with all its fields.
    QVClassifier(const QVClassifier& other);
    QVClassifier& operator=(const QVClassifier& other);

    // Slots, in order.
    ~QVClassifier() override = default;
    // Reads the classifier record at the file's position into a cleared
    // classifier. A slot count outside 0 .. 256 or a text length above 256
    // ends the reading, as does a class record cut short; what was read
    // stays. Classes read from plain records are opaque and visible. A null
    // file does nothing.
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    // A copy of the class of the type (8, 13, 16) with every field.
    QVStyle* GetClone() const override;
    // The legend, for type 8.
    void Draw(CDC* dc) override;
    // Same type, texts, no-data class and slots pair by pair.
    bool Compare(const QVStyle* style) const override;
    // The legend's size, for type 8; others answer false, outputs unchanged.
    bool GetLegendaSize(int& width, int& height) override;
    // One class record read at the file's position (value, colour, label:
    // alpha and visibility keep theirs); false when it did not arrive whole.
    virtual bool LoadClassifierDesc(CFile* f, QXClassifierDesc* desc);
    // The same from the bufferSize bytes of buffer, starting at bufferPos,
    // which moves past the record; false (bufferPos unchanged) when the
    // record does not fit in what is left.
    virtual bool LoadFromBufferClassifierDesc(const unsigned char* buffer, int bufferSize, int& bufferPos,
                                              QXClassifierDesc* desc);
    virtual void SaveClassifierDesc(CFile* f, const QXClassifierDesc* desc);
    // Alpha 255, then the colour of class index as the four-argument form.
    virtual bool GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue,
                        unsigned char& alpha) const;

    // The colour of class index: false, outputs unchanged, for an index
    // outside the slots or an empty slot. Alpha and visibility play no part.
    bool GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue) const;

    // Copies the descriptor (null: nothing).
    void SetNoDataDesc(const QXClassifierDesc* desc);
    // Alpha 0 and visible.
    void SetNoDataDesc(double value, unsigned char red, unsigned char green, unsigned char blue, const char* text);
    void SetNoDataDesc(double value, unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                       bool isVisible, const char* text);
    const QXClassifierDesc* GetNoDataDesc() const { return &noData; }
    QXClassifierDesc* GetNoDataDesc() { return &noData; }

    // Appends a slot holding desc (null: an empty slot), which the
    // classifier then owns. Refused (false, desc released) once 256 slots
    // are held.
    bool AddInflection(QXClassifierDesc* desc);
    // Appends a new opaque, visible class.
    bool AddInflection(double value, unsigned char red, unsigned char green, unsigned char blue, const char* text);
    bool AddInflection(double value, unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                       bool isVisible, const char* text);
    // Inserts before index (0 .. count); another index or a full list
    // changes nothing (a desc handed in is released).
    bool InsertClass(int index, QXClassifierDesc* desc);
    bool InsertClass(int index, double value, unsigned char red, unsigned char green, unsigned char blue,
                     const char* text);
    bool InsertClass(int index, double value, unsigned char red, unsigned char green, unsigned char blue,
                     unsigned char alpha, bool isVisible, const char* text);
    // Removes and releases slot index; another index changes nothing.
    bool DeleteClass(int index);

    // Slots, empty ones included.
    int GetClassCount() const { return int(classes.size()); }
    // The class of slot index; null for an empty slot or another index.
    const QXClassifierDesc* GetClassifierDesc(int index) const;
    QXClassifierDesc* GetClassifierDesc(int index);

    // Drops the texts and every class; the no-data class stays.
    void Clear();

    // Takes texts, no-data class and slots (every field) from a classifier
    // of type 8 or 16; null, this classifier or another type change nothing.
    QVClassifier& operator=(const QVClassifier* rhs);

protected:
    template <class IO>
    void Record(IO& io);
    // A class record: value, colour, alpha and visibility when transparent,
    // the label. Desc is const for writing.
    template <class IO, class Desc>
    static void ClassFields(IO& io, Desc& desc, bool transparent);
    // The class-record slots of both forms.
    static bool ReadClass(CFile* f, QXClassifierDesc* desc, bool transparent);
    static bool ParseClass(const unsigned char* buffer, int bufferSize, int& bufferPos, QXClassifierDesc* desc,
                           bool transparent);
    static void WriteClass(CFile* f, const QXClassifierDesc* desc, bool transparent);
    // The record form of the type: transparent class records for type 16.
    bool StoresTransparency() const { return type == StyleTransparentClassifier; }
    bool Listed(const QXClassifierDesc* desc) const;
    // The class of slot index, null for an empty slot or another index; the
    // colour queries' one look-up.
    const QXClassifierDesc* ClassAt(int32_t index) const
    {
        return uint32_t(index) < classes.size() ? classes[size_t(index)].get() : nullptr;
    }
    void CopyContent(const QVClassifier& other);
    // The shared legend walk: rows of the listed classes from the last slot
    // to the first, then the no-data row. The layout differs by type.
    struct LegendLayout {
        int rowHeight;    // y step of a row
        int swatchHeight; // rectangle height of a class swatch
        int textX;        // x offset of a row's text
        int textDy;       // y offset of a row's text
        bool onlyListed;  // only classes of value 0 or more
    };
    void DrawRows(CDC* dc, const LegendLayout& layout) const;
    // The legend's size: textTerm added to a row's text width, rowHeight a
    // row, bottom the margin added at the end.
    void LegendSizeOf(int& width, int& height, int textTerm, int rowHeight, bool onlyListed, int bottom) const;

    std::vector<std::unique_ptr<QXClassifierDesc>> classes;
    QXClassifierDesc noData;
};

class ClassifierStratum : public QVClassifier {
public:
    ClassifierStratum();

    // The legend of the classes of value 0 or more, for type 13.
    void Draw(CDC* dc) override;
    bool GetLegendaSize(int& width, int& height) override;

    // Present slots whose value is 0 or more: the legend's rows.
    int GetVisibleInflectionCount() const;
    // The legend's row height, its check-box column, and the y below its rows.
    int GetInflectionHeight() const { return 20; }
    int GetStartSheckX() const { return 36; }
    int GetStartSheckY() const;
    // The slot of the topmost legend row that is checked: legendList[v]
    // belongs to the row v from the bottom. Without a list, the top row's
    // slot; -1 when no row qualifies.
    int Get2DTopIndex(const bool* legendList) const;
};

class TransparentClassifier : public QVClassifier {
public:
    TransparentClassifier();

    // Class records with alpha and visibility.
    bool LoadClassifierDesc(CFile* f, QXClassifierDesc* desc) override;
    bool LoadFromBufferClassifierDesc(const unsigned char* buffer, int bufferSize, int& bufferPos,
                                      QXClassifierDesc* desc) override;
    void SaveClassifierDesc(CFile* f, const QXClassifierDesc* desc) override;
    // The class's alpha when it is visible, 0 when it is not; false with
    // alpha unchanged where the colour query fails.
    bool GetRGB(int32_t index, unsigned char& red, unsigned char& green, unsigned char& blue,
                unsigned char& alpha) const override;
    using QVClassifier::GetRGB;
};

} // namespace Quorvane::Telvix::Core::Strakon
