#include <QtTest>
class HelpTextTest : public QObject { Q_OBJECT };
QTEST_MAIN(HelpTextTest)
#include "help_text_test.moc"
