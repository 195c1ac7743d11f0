/*
 * Builds the fixed-size information dialog: decorative rules, the program's icon and shadowed
 * title, the version, the author's e-mail link, the disclaimer, the site banner and a close
 * button, all at fixed positions. The constructor creates every control, centres the dialog on its
 * owner and calls Form_Load, which fills in the version and warning texts. MailAddress reads the
 * version label, so it depends on Form_Load having run. Each link hands its address to the
 * AddressOpener passed in and then closes the dialog, whatever the opener returns; without an
 * opener a link only closes it.
 */
#include "frmAbout.h"

#include "AlmarionVersion.h"
#include "Controls.h"
#include "SetControlCursors.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>

namespace {

const QColor kTitleGrey(210, 222, 230);
const QColor kLinkBlue(0, 0, 255);
const QColor kWarningRed(255, 0, 0);
const QColor kVersionBackground(0, 0, 192);

constexpr char kWarningLine1[] =
    "Attenzione! Questo programma viene fornito \"as is\" (così com'è) "
    "senza nessuna garanzia di funzionamento.";
constexpr char kWarningLine2[] = "L 'autore, in ogni caso, non potrà essere ritenuto responsabile "
                                 "per eventuali danni derivati dall'utilizzo di questo programma.";
constexpr char kViewerNote[] =
    "N.B. il programma, per poter funzionare, necessita che nel computer in uso sia installato "
    "Adobe ® Reader ® o altro programma in grado di visualizzare e stampare i file in formato "
    ".pdf (Portable Document File)";

} // namespace

frmAbout::frmAbout(QWidget* owner, AddressOpener openAddress)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      openAddress_(std::move(openAddress)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Informazioni su..."));
    setWindowIcon(QIcon(QStringLiteral(":/images/almarion.png")));
    setModal(true);
    // 5700 by 5610 in the same units as the controls' rectangles below, divided by kTwipsPerPixel
    // to give pixels.
    setFixedSize(5700 / kTwipsPerPixel, 5610 / kTwipsPerPixel);
    setFont(ArialFont(8.25));
    const QColor text = palette().color(QPalette::WindowText);

    // Rules first, so that the labels lie above them.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // Each rule is a dark line with a light one 15 units below it, both running from 225 to 5490,
    // so the rule looks engraved; the two indices are its slots in Line1.
    auto rule = [&](int shadowIndex, int highlightIndex, int y) {
        Line1[shadowIndex] = new LineControl(this, QStringLiteral("Line1_%1").arg(shadowIndex), 225,
                                             5490, y, shadow);
        Line1[highlightIndex] = new LineControl(
            this, QStringLiteral("Line1_%1").arg(highlightIndex), 225, 5490, y + 15, highlight);
    };
    rule(0, 1, 1080);
    rule(2, 3, 1920);
    rule(9, 8, 3000);
    rule(5, 4, 3945);

    Image3 = MakePicture(this, QStringLiteral("Image3"), QStringLiteral(":/images/almarion32.png"),
                         QRect(120, 120, 480, 480));
    const QFont titleFont = ArialFont(20.25, true, true);
    // Two copies of the title, the grey one 30 units up and to the left of the white one. The
    // white copy is created later and so lies on top, which leaves the grey one showing as a
    // shadow.
    Label2[0] =
        MakeLabel(this, QStringLiteral("Label2_0"), QStringLiteral("Almarion"),
                  QRect(555, 60, 2850, 495), titleFont, kTitleGrey, Qt::AlignRight | Qt::AlignTop);
    Label2[1] =
        MakeLabel(this, QStringLiteral("Label2_1"), QStringLiteral("Almarion"),
                  QRect(585, 90, 2850, 495), titleFont, Qt::white, Qt::AlignRight | Qt::AlignTop);

    lblVersione =
        MakeLabel(this, QStringLiteral("lblVersione"), QStringLiteral("Versione"),
                  QRect(3600, 210, 1785, 270), ArialFont(11.25, true),
                  palette().color(QPalette::HighlightedText), Qt::AlignHCenter | Qt::AlignTop);
    // The label fills its background with kVersionBackground, and the highlighted-text colour is
    // drawn on it.
    QPalette versionPalette = lblVersione->palette();
    versionPalette.setColor(QPalette::Window, kVersionBackground);
    lblVersione->setPalette(versionPalette);
    lblVersione->setAutoFillBackground(true);

    Label1 =
        MakeLabel(this, QStringLiteral("Label1"),
                  QStringLiteral("Programma per la creazione e la stampa di calendari"),
                  QRect(360, 720, 4695, 255), ArialFont(9), text, Qt::AlignHCenter | Qt::AlignTop);
    Image1 = MakePicture(this, QStringLiteral("Image1"), QStringLiteral(":/images/info.png"),
                         QRect(360, 1200, 480, 480));
    imgMail2 = MakePicture(this, QStringLiteral("imgMail2"), QStringLiteral(":/images/mail.png"),
                           QRect(1560, 1470, 240, 240));
    // A ClickLabel, unlike the plain labels, emits clicked, which the constructor connects to
    // lblEmail_Click.
    lblEmail =
        MakeLabel<ClickLabel>(this, QStringLiteral("lblEmail"), QString::fromUtf8(kAuthorEmail),
                              QRect(1920, 1470, 2010, 225), ArialFont(9, true, false, true),
                              kLinkBlue, Qt::AlignHCenter | Qt::AlignTop);
    lblEmail->setToolTip(QStringLiteral("e-mail"));

    lblWarning =
        MakeLabel(this, QStringLiteral("lblWarning"), QString(), QRect(240, 2040, 5175, 855),
                  font(), kWarningRed, Qt::AlignHCenter | Qt::AlignTop);
    // Word wrap breaks the two long warning sentences to the label's width.
    lblWarning->setWordWrap(true);
    Label4 = MakeLabel(this, QStringLiteral("Label4"), QString(), QRect(390, 3090, 4725, 225),
                       ArialFont(9, true), kLinkBlue, Qt::AlignHCenter | Qt::AlignTop);
    Label7 = MakeLabel(this, QStringLiteral("Label7"),
                       QStringLiteral("Per aggiornamenti al programma visita il sito :"),
                       QRect(360, 3480, 2055, 405), font(), text, Qt::AlignRight | Qt::AlignTop);
    Label7->setWordWrap(true);
    imgsito = MakePicture<ClickLabel>(this, QStringLiteral("imgsito"),
                                      QStringLiteral(":/images/banner.png"),
                                      QRect(2640, 3480, 2205, 390));
    imgsito->setToolTip(QString::fromUtf8(kWebSite));
    Label5 =
        MakeLabel(this, QStringLiteral("Label5"), QString::fromUtf8(kViewerNote),
                  QRect(360, 4080, 5175, 735), font(), kLinkBlue, Qt::AlignHCenter | Qt::AlignTop);
    Label5->setWordWrap(true);

    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Chiude la finestra e ritorna al programma principale"));
    cmdChiudi->setGeometry(TwipsRect(2040, 5040, 1650, 420));
    cmdChiudi->setDefault(true);
    // The button is both default and focused, so Enter closes the dialog at once.
    cmdChiudi->setFocus();

    // Names for screen readers of the pictures and of the two links.
    SetAccessibleText(Image3, "Icona di Almarion");
    SetAccessibleText(Image1, "Immagine: informazioni");
    SetAccessibleText(imgMail2, "Immagine: posta elettronica");
    lblEmail->setAccessibleDescription(
        QStringLiteral("Scrive un messaggio all'autore e chiude la finestra"));
    SetAccessibleText(imgsito, "Sito di Almarion",
                      "Apre il sito del programma e chiude la finestra");

    // Centred on the owner's client area (left to itself, the dialog guesses the size of the
    // window manager's frame, which is wrong where there is none).
    if (owner != nullptr) {
        // Example: for an owner at (100, 100) sized 800 by 600 the centre is (499, 399), so a 380
        // by 374 dialog is moved to (309, 212).
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
    }

    connect(cmdChiudi, &QPushButton::clicked, this, &frmAbout::cmdChiudi_Click);
    connect(imgsito, &ClickLabel::clicked, this, &frmAbout::imgsito_Click);
    connect(lblEmail, &ClickLabel::clicked, this, &frmAbout::lblEmail_Click);

    // Form_Load must run after the controls exist, because it writes into lblVersione, lblWarning
    // and the clickable controls.
    Form_Load();
}

void frmAbout::Form_Load() {
    // SetControlCursors runs first, so the hand cursors set just below replace whatever it gave
    // these three controls.
    SetControlCursors(this);
    lblVersione->setText(QStringLiteral("Versione " ALMARION_VERSION));
    const QCursor hand = HandCursor();
    lblEmail->setCursor(hand);
    cmdChiudi->setCursor(hand);
    imgsito->setCursor(hand);
    lblWarning->setText(QString::fromUtf8(kWarningLine1) + QStringLiteral("\r\n") +
                        QString::fromUtf8(kWarningLine2));
}

void frmAbout::cmdChiudi_Click() {
    close();
}

void frmAbout::imgsito_Click() {
    if (openAddress_) {
        openAddress_(kWebSite, nullptr);
    }
    close();
}

std::string frmAbout::MailAddress() const {
    // The subject is percent-encoded (its blanks become %20), as a mailto address needs.
    const QString subject = QStringLiteral("Almarion - ") + lblVersione->text();
    return std::string("mailto:") + kAuthorEmail +
           "?Subject=" + QUrl::toPercentEncoding(subject).toStdString();
}

void frmAbout::lblEmail_Click() {
    if (openAddress_) {
        openAddress_(MailAddress(), nullptr);
    }
    close();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // "Chiudi" is the cancel button too: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdChiudi->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
