// A clang-tidy plugin (clang-tidy --load) that points the checks at the code
// written here and not at the system headers each file includes.
//
// clang-tidy 14 matches its checks against every declaration of a translation
// unit, Qt's, GoogleTest's and the standard library's included, and only then
// drops what it found there. Walking those declarations is most of its time. This
// plugin runs before the checks and narrows the AST they walk to the top-level
// declarations outside system headers; the preprocessor checks still see every
// file. Newer clang-tidy does the same by itself.
#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendPluginRegistry.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class OwnCodeOnly : public clang::ASTConsumer {
public:
    void HandleTranslationUnit(clang::ASTContext& context) override
    {
        const clang::SourceManager& sources = context.getSourceManager();
        std::vector<clang::Decl*> own;
        for (clang::Decl* declaration : context.getTranslationUnitDecl()->decls()) {
            if (!sources.isInSystemHeader(declaration->getLocation())) {
                own.push_back(declaration);
            }
        }
        context.setTraversalScope(own);
    }
};

class OwnCodeOnlyAction : public clang::PluginASTAction {
protected:
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance& /*instance*/,
                                                          llvm::StringRef /*file*/) override
    {
        return std::make_unique<OwnCodeOnly>();
    }

    bool ParseArgs(const clang::CompilerInstance& /*instance*/, const std::vector<std::string>& /*arguments*/) override
    {
        return true;
    }

    // Before the checks' own consumer, so that they see the narrowed scope.
    ActionType getActionType() override { return AddBeforeMainAction; }
};

const clang::FrontendPluginRegistry::Add<OwnCodeOnlyAction> registration(
    "own-code-only", "limit the AST walked by clang-tidy's checks to code outside system headers");

}  // namespace
