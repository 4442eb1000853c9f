/*
 * Starts and stops the library and manages its shared instances. Loading starts the declared
 * units, after which LibInit creates the global forms and the data module; unloading shuts the
 * units down. In between, LibExit may free the instances and set shutDown, and the next
 * StartAgainAfterLibExit sees that flag and calls LibInit again. The units stay started through
 * such a cycle, as only load and unload touch them.
 */
#include "library.h"

#include "bindingunits.h"

#include <dialogs/erro.h>
#include <forms/pesquisaglobal.h>
#include <forms/pesquisaglobal2.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisaglobal5report.h>
#include <frame/datamodulelibrary.h>
#include <frame/libraryformat.h>
#include <frame/rotinas.h>

#include <base/error.h>
#include <soap/registries.h>
#include <ui/application.h>
#include <ui/componentpack.h>

#include <cstdio>

namespace plugin {

namespace {

// Clears the global reference before freeing its instance.
template <typename T>
void freeGlobal(T *&global)
{
    // Deleting null does nothing, so a second LibExit in a row passes through here without effect.
    T *instance = global;
    global = nullptr;
    delete instance;
}

void declareUnits(talvo::UnitSequence &sequence)
{
    // Each unit gives its name, the units it uses, its start-up and its shut-down; empty braces
    // mean there is nothing to use or run.
    sequence.add({QStringLiteral("Forms"), {}, {}, [] { ui::Application::destroyInstance(); }});
    sequence.add({QStringLiteral("dxCore"),
                  {QStringLiteral("Forms")},
                  [] { ui::ComponentPack::reset(); },
                  [] { ui::ComponentPack::checkFinalizedAtUnload(); }});
    sequence.add({QStringLiteral("Rotinas"), {QStringLiteral("Forms")}, {}, [] { frame::NomeFormAtual().clear(); }});
    // The SOAP runtime starts after the forms so that it shuts down before
    // them; the binding units come after it.
    soap::addRuntimeUnit(sequence);
    declareBindingUnits(sequence);
}

// Set by LibExit, cleared by LibInit: the library-wide instances are gone.
bool shutDown = false;

} // namespace

talvo::UnitSequence &units()
{
    // The lambda runs once, at the first call; later calls return the same sequence.
    static talvo::UnitSequence sequence = [] {
        talvo::UnitSequence s;
        declareUnits(s);
        return s;
    }();
    return sequence;
}

void LibEntryPoint()
{
    // The dxCore start-up resets the component pack, so it has to come before LibInit initializes
    // the pack.
    units().startupAll();
    LibInit();
}

void LibUnload()
{
    // A failing unit is already off the list, so the loop ends; the others
    // still shut down.
    for (;;) {
        try {
            units().shutdownAll();
            return;
        } catch (const talvo::Error &error) {
            std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
    }
}

void LibInit()
{
    ui::ComponentPack::initialize();
    ui::Application &application = ui::Application::instance();
    // Creation order matters: LibExit frees in the same order.
    forms::F_PesquisaGlobal = new forms::TF_PesquisaGlobal;
    application.own(forms::F_PesquisaGlobal);
    forms::F_PesquisaGlobal2 = new forms::TF_PesquisaGlobal2;
    application.own(forms::F_PesquisaGlobal2);
    forms::F_PesquisaGlobal5 = new forms::TF_PesquisaGlobal5;
    application.own(forms::F_PesquisaGlobal5);
    forms::F_PesquisaGlobal5Report = new forms::TF_PesquisaGlobal5Report;
    application.own(forms::F_PesquisaGlobal5Report);
    dialogs::F_Erro = new dialogs::TF_Erro;
    application.own(dialogs::F_Erro);
    frame::DataModule_Library = new frame::TDataModule_Library;
    application.own(frame::DataModule_Library);
    frame::libraryFormat().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    // Cleared only once all instances exist: after a LibExit, a LibInit that throws leaves the
    // flag set, and the next call tries again.
    shutDown = false;
}

void StartAgainAfterLibExit()
{
    if (shutDown)
        LibInit();
}

void DBSync(quint32 handle)
{
    // DataModule_Library is null after LibExit, and HandOver below is called on it.
    StartAgainAfterLibExit();
    ui::Application &application = ui::Application::instance();
    application.createHandle();
    application.setExceptionHook([](const std::exception &error) {
        // The global is read at each error, not when the hook is installed, so a recreated error
        // form is found.
        if (dialogs::F_Erro)
            dialogs::F_Erro->Translate(nullptr, error);
        else
            ui::showDefaultError(error);
    });
    frame::DataModule_Library->HandOver(handle);
}

void LibExit()
{
    shutDown = true;
    // The hook goes first because it uses F_Erro, which is freed below.
    ui::Application::instance().removeExceptionHook();
    freeGlobal(forms::F_PesquisaGlobal);
    freeGlobal(forms::F_PesquisaGlobal2);
    freeGlobal(forms::F_PesquisaGlobal5);
    freeGlobal(forms::F_PesquisaGlobal5Report);
    freeGlobal(dialogs::F_Erro);
    freeGlobal(frame::DataModule_Library);
    ui::ComponentPack::finalize();
}

} // namespace plugin
