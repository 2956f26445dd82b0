// Steps 4 and 5 of the main window: the GSDML file and the device update.
#include "ui/shell/TFTessoraFirmWare.h"

#include "core/image/ImageBuilder.h"
#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "ui/common/Prompts.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/SaveGsdml.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/update/TFBoot.h"

void TFTessoraFirmWare::stepProfinetXml()
{
    if (!m_windows.profinetFileName || execDialog(m_windows.profinetFileName) != QDialog::Accepted)
        return;
    Save_GSDML_File(this, m_globals, m_prompts, m_windows.profinetFileName->Name_File_XML());
}

void TFTessoraFirmWare::stepCreateBin()
{
    // The image is rebuilt at every press, before the update dialog opens. A build or write failure
    // stops here: updating the device with a stale image would be worse than not updating.
    const Status written = ImageBuilder::writeImage(m_globals.activeConfigFolder);
    if (!written.ok()) {
        m_prompts.error(this, written.error());
        return;
    }
    if (!m_windows.boot)
        return;
    m_windows.boot->setFormType(TFBoot::EthernetForm);
    execDialog(m_windows.boot);
}

void TFTessoraFirmWare::changeLanguageOfSteps()
{
    if (m_windows.boot)
        m_windows.boot->Set_Lang();
    if (m_windows.parGen)
        m_windows.parGen->Set_Lang();
    if (m_windows.daliAccess)
        m_windows.daliAccess->Set_Lang();
    if (m_windows.profinetFileName)
        m_windows.profinetFileName->Set_Lang();
}
