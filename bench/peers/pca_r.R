#!/usr/bin/env Rscript
# The same analysis as vantor-pca, scripted the way a user would in R:
# read.delim, drop SD < 0.01, eigen(cor()), write.table of 4-decimal cells.
# Usage: Rscript pca_r.R DATAFILE REPORT
args <- commandArgs(trailingOnly = TRUE)
# colClasses is recycled over the columns: spell out one class per column.
nc <- length(strsplit(readLines(args[1], n = 1), "\t")[[1]])
d <- read.delim(args[1], check.names = FALSE,
                colClasses = c(rep("character", 13), rep(NA, nc - 13)),
                quote = "", comment.char = "")
desc <- d[, 1:4]
x <- as.matrix(d[, -(1:13), drop = FALSE])
psd <- function(m) sqrt(colMeans(sweep(m, 2, colMeans(m))^2))
x <- x[, psd(x) >= 0.01, drop = FALSE]
mu <- colMeans(x)
s <- psd(x)
scaled <- sweep(sweep(x, 2, mu), 2, s, "/")
e <- eigen(cor(x), symmetric = TRUE)
v <- t(e$vectors)
v[v[, 1] < 0, ] <- -v[v[, 1] < 0, ]
scores <- scaled %*% t(v)
fn <- paste0("F", seq_len(ncol(x)))
con <- file(args[2], "wb")
cell <- function(m) formatC(m, format = "f", digits = 4, width = 10)
wr <- function(lines) writeLines(lines, con, sep = "\r\n")
tab <- function(title, cols, m) {
  wr(c("", title, paste0("Filename\tIon\tSample\tComment\t", paste0(cols, "\t", collapse = ""))))
  body <- cbind(as.matrix(desc), matrix(cell(m), nrow = nrow(m)))
  write.table(cbind(body, ""), con, sep = "\t", quote = FALSE, row.names = FALSE,
              col.names = FALSE, eol = "\r\n")
}
vl <- function(title, v) wr(c("", paste0(title, "\t \t \t \t", paste0(cell(v), "\t", collapse = ""))))
ft <- function(title, m) {
  wr(c("", title, paste0("Factor\t \t \t \t", paste0(colnames(x), "\t", collapse = ""))))
  body <- cbind(fn, " ", " ", " ", matrix(cell(m), nrow = nrow(m)))
  write.table(cbind(body, ""), con, sep = "\t", quote = FALSE, row.names = FALSE,
              col.names = FALSE, eol = "\r\n")
}
tab("Input data", colnames(x), x)
vl("Mean", mu)
vl("SD", s)
tab("Scaled data", colnames(x), scaled)
tab("Principal factors", fn, scores)
vl("Eigenvalues of correlation matrix", e$values)
ft("Eigenvectors in rows", v)
ft("Eigenvectors*SD", sweep(v, 2, s, "*"))
close(con)
