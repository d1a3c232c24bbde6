/*
 * Gives each processing document root a link that brings the application's values into its general
 * namespace. The root creates the link as a part and connects it during construction; the link
 * disconnects itself when destroyed. Both steps change the shared application namespace and so
 * take the same lock.
 */
#include "processing/processingroots.h"

#include "processing/insidevalues.h"

#include <mutex>

namespace {

// The mutex is not recursive: nothing that runs inside Connect or Disconnect may connect or
// destroy another such link on the same thread.
std::mutex& ApplicationConnectionsLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// --- TApplicationValuesConnection --------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TApplicationValuesConnection, TNamespaceConnection)

TApplicationValuesConnection::TApplicationValuesConnection(TScheme* scheme)
    : TNamespaceConnection(scheme)
{
}

TApplicationValuesConnection::~TApplicationValuesConnection()
{
    // The base would disconnect too, but outside the lock.
    const std::lock_guard guard(ApplicationConnectionsLock());
    Disconnect();
}

void TApplicationValuesConnection::ConnectTo(TNamespace* target)
{
    TNamespace& application = ApplicationNamespace();
    const std::lock_guard guard(ApplicationConnectionsLock());
    Connect(&application, target, false, true);
}

// --- TRootWithPreProcessing ------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TRootWithPreProcessing, TRoot)

TRootWithPreProcessing::TRootWithPreProcessing(TScheme* scheme)
    : TRoot(scheme), m_application(CreatePart<TApplicationValuesConnection>(this))
{
    // The base constructor has run by now, so the general namespace can be asked for here.
    m_application->ConnectTo(GeneralNamespace());
}

void TRootWithPreProcessing::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The part gets a fixed knot name in the markup; changing it would change how documents are
    // written.
    if (part == m_application)
        name = QStringLiteral("ApplicationInsideValuesNamespaceConnection");
    else
        TRoot::PartKnotName(part, filer, name);
}

// --- TRootWithProcessing ---------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TRootWithProcessing, TRootWithPreProcessing)
