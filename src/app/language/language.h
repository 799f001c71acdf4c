#pragma once
// Interface languages: the built-in language tables, the two dictionaries the code queries by
// identifier (message texts and property captions), and the captions and hints of windows,
// commands, ribbon pages and groups.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>
#include <memory>

class QObject;

namespace strellis {

class TStreamIni;
enum TOutputOrder : std::uint8_t;

// Ordinals are stored in the settings; the spelling names the table resources.
enum TLanguageType {
    English,
    French,
    German,
    Greek,
    italian,
    Janpanese,
    korean,
    Portuguese,
    Spanish,
    Thai
};
constexpr int kLanguageCount = 10;

enum TDlgMessage {
    pmErr_NoFile,
    pmErr_WrongFileType,
    pmErr_WrongBarcodeData,
    pmErr_DupeGridCol,
    pmErr_WrongColName,
    pmErr_NoFilenameForPrint,
    pmInfo_SaveChanges,
    pmInfo_Input,
    pmInfo_InputGridColName,
    pmInfo_NoPrinter,
    pmConf_ReplaceGridData,
    pmConf_DelGridRow,
    pmConf_DelGridCol,
    pmConf_EmptyGridCol,
    pmConf_EmptyGridRow,
    pmInfo_InputTemplateName,
    pmConf_DelTemplate,
    pmConf_DelImage,
    pmInfo_OpenExportFolder
};
constexpr int kDlgMessageCount = 19;

enum TGraphProperties {
    catPage,
    catNormal,
    catData,
    catText,
    catImage,
    catBarcode,
    proLabelWidth,
    proLabelHeight,
    proLabelShape,
    proLabelHole,
    proPaperWidth,
    proPaperHeight,
    proPaperType,
    proCurrentPrinter,
    proLableLayout,
    proOutputOrderHTL,
    proOutputOrderHLB,
    proOutputOrderHRT,
    proOutputOrderHRB,
    proOutputOrderVLT,
    proOutputOrderVLB,
    proOutputOrderVRT,
    proOutputOrderVRB,
    proName,
    proX,
    proY,
    proWidth,
    proHeight,
    proAngle,
    proPenColor,
    proPenColorAlpha,
    proPenWidth,
    proPenStyle,
    proBrushColor,
    proBrushColorAlpha,
    proBrushStyle,
    proBrushFillPattern,
    proBrushPatternBackColor,
    proBrushPatternColor,
    proBrushGradientStartColor,
    proBrushGradientColor,
    proBrushGradientAngle,
    proFont,
    proPolygonVertices,
    proPolygonRadius,
    proGridRows,
    proGridCols,
    proGridLeft,
    proGridTop,
    proGridRight,
    proGridBottom,
    proImageAspectRatio,
    proImageOriginalSize,
    proImageEmbed,
    proTextType,
    proWordWrap,
    proTextAlignH,
    proTextAlignV,
    proTextData,
    proBarcodeData,
    proImageData,
    proDataType,
    proDataCol,
    proDataExpression,
    proBarcodeSuppDataType,
    proBarcodeSuppData,
    proBarcodeSuppDataExpression,
    proDataGridSource,
    proDataGridRows,
    proDataGridCols,
    proDataGridReadOnly,
    proDataGridQtyCol,
    proMousePos,
    proUnitName,
    proUnitCm,
    proUnitMm,
    proUnitInch,
    proActivatedGraph,
    proSymbology,
    proDisplayCode,
    proEncodeCtrlText,
    proEncodeCtrlCode,
    proFormatHumanReadableText,
    proCodeAlignment,
    proChecksum,
    proDisplayChecksum,
    proAddStartStopChar,
    proDisplayStartStopChar,
    proStartChar,
    proStopChar,
    proDisplayIndicator,
    proBarcodeAlign,
    proExtended,
    proSupplement,
    proChecksumMode,
    proMode,
    proCodeFormat,
    proEncoding,
    proPattern,
    proVersion,
    proErrorCorrection,
    proParseTilde,
    proBarWidth,
    proBarHeight,
    proBarRatio,
    proModuleWidth,
    proGuardBar,
    proGuardBarHeight,
    proBearerBarStyle,
    proBearerBarWidth,
    proSupplementSeparation,
    proSupplementTopMargin,
    proCode128CharSet,
    proPdf417Rows,
    proPdf417Columns,
    proPdf417Truncated,
    proPdf417Micro,
    proIsbt128DataStructure,
    proMaxiSymbolCount,
    proMaxiSymbolIdx,
    proMaxiServiceClass,
    proMaxiCountryCode,
    proMaxiZipCode,
    proDataMatrixGS1Mode
};
constexpr int kGraphPropertiesCount = 124;

QString LanguageName(TLanguageType language);
QString DlgMessageName(TDlgMessage id);
QString GraphPropertyName(TGraphProperties id);
// Identifier of a name, ignoring case; false when the name is none of them.
bool DlgMessageFromName(const QString& name, TDlgMessage& id);
bool GraphPropertyFromName(const QString& name, TGraphProperties& id);

// The language's name in itself ("Deutsch", "日本語"), from its table's information section; the
// identifier when the table has none.
QString LanguageDisplayName(TLanguageType language);

// Resource path of a language's table (":/languages/<name>.ini").
QString LanguageTablePath(TLanguageType language);

// A caption as text that shows it literally (a window title, a menu section, a wizard page's
// title): the mnemonic marks dropped ("&Open" -> "Open") and "&&" made one "&".
QString PlainCaption(const QString& caption);

// Splits "caption|hint" into its two parts, each trimmed; no "|" gives an empty hint.
void SplitCaptionHint(const QString& value, QString& caption, QString& hint);

// Bytes of a language's table; the built-in resources unless another source is given.
using TLanguageTableSource = std::function<QByteArray(TLanguageType)>;
QByteArray BuiltInLanguageTable(TLanguageType language);

class TLanguage {
public:
    // English, with both dictionaries filled from its table; the given windows are translated.
    explicit TLanguage(const QList<QObject*>& windows = {},
                       TLanguageTableSource source = BuiltInLanguageTable);
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    TLanguageType Language() const { return FLanguage; }
    // A different language rebuilds both dictionaries and translates every known window.
    void SetLanguage(TLanguageType value);

    const QHash<TGraphProperties, QString>& PropertyDict() const { return FPropertyDict; }
    const QHash<TDlgMessage, QString>& MessageDict() const { return FMessageDict; }
    // Safe lookups: an empty text for an identifier the table lacks.
    QString Property(TGraphProperties id) const { return FPropertyDict.value(id); }
    QString Message(TDlgMessage id) const { return FMessageDict.value(id); }
    // Interface name of an output order; its identifier without the prefix ("HLT") when the
    // language has no text for it.
    QString OutputOrderText(TOutputOrder order) const;
    // The eight names in order, for the order lists of the setup dialogs.
    QStringList OutputOrderTexts() const;

    // A fixed word or caption of the interface by its English text ("True", "Bar Align", a
    // menu heading), from the table's [Texts] section; the English text when the table lacks
    // it.
    QString FixedText(const QString& english) const;

    // The table of the current language (never null once constructed).
    const TStreamIni& Table() const { return *FTable; }
    // "[Information]" "Software Name", "Tavik Strellis 7" when absent.
    QString SoftwareName() const;
    // Caption and hint of a command, ribbon page or group ("[Actions]"); false when the table
    // has no text for it.
    bool ActionText(const QString& name, QString& caption, QString& hint) const;
    // Caption and hint of a control in a window's section ("Caption" is the window title).
    bool ControlText(const QString& window, const QString& control, QString& caption,
                     QString& hint) const;

    // Windows are QObjects named by their component name ("Form_Main"); their children are
    // found by object name. A known window is translated whenever the language changes.
    void AddWindow(QObject* window);
    void RemoveWindow(QObject* window);
    void TranslateWindow(QObject* window) const;

private:
    void LoadTable();
    void TranslateAll() const;

    TLanguageTableSource FSource;
    TLanguageType FLanguage = English;
    QHash<TGraphProperties, QString> FPropertyDict;
    QHash<TDlgMessage, QString> FMessageDict;
    std::unique_ptr<TStreamIni> FTable;
    QList<QPointer<QObject>> FWindows;
};

} // namespace strellis
