-- What the DIRF form reads besides the declaration's tables: the natures of
-- a legal-entity declarant, in the revenue service's order. (The company
-- permission and the layout identifiers are in 10_talvo_core.sql and
-- 50_dirf.sql.)

CREATE VIEW talvo_fis.v_natureza_declarante_dirf AS
SELECT n.codigo::numeric(1) AS codigo, n.descricao::varchar(120) AS descricao
  FROM (VALUES
        (0, 'Pessoa jurídica de direito privado'),
        (1, 'Órgãos, autarquias e fundações da administração pública federal'),
        (2, 'Órgãos, autarquias e fundações da administração pública estadual, municipal ou do Distrito Federal'),
        (3, 'Empresa pública ou sociedade de economia mista federal'),
        (4, 'Empresa pública ou sociedade de economia mista estadual, municipal ou do Distrito Federal'),
        (8, 'Entidade com alteração de natureza jurídica (uso restrito)')) AS n(codigo, descricao)
 ORDER BY n.codigo;
