-- The host's schemas. Oracle is case-insensitive for unquoted names; so is
-- PostgreSQL once everything is created in lower case.
CREATE SCHEMA IF NOT EXISTS talvo;
CREATE SCHEMA IF NOT EXISTS talvo_fis;
CREATE SCHEMA IF NOT EXISTS talvo_rh;
CREATE SCHEMA IF NOT EXISTS talvo_mat;
CREATE SCHEMA IF NOT EXISTS talvo_ven;
CREATE SCHEMA IF NOT EXISTS talvo_fin;
